// fxshow: the eight transitions of the region store and the nine exploding boxes.
#include "gfx/graph.h"
#include "gfx/program.h"
#include "regionstore/store.h"
#include "showcase.h"

namespace {
void Body() {
  regionstore::InitStore();
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  fxshow::Run();
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv,
                         {"fxshow",
                          "Shows the eight transitions of the region store, each after an\n"
                          "exploding box, until a control key (Esc) is pressed.",
                          gfx::Version()},
                         Body);
}
