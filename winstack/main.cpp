// winstack: the region store as a window stack.
#include "gfx/graph.h"
#include "gfx/program.h"
#include "regionstore/store.h"
#include "window_stack.h"

namespace {
// Run returns only after a key below 32. When a save or recall fails, ShowError halts the program
// from inside Run, and CloseGraph here is not reached.
void Body() {
  regionstore::InitStore();
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  winstack::Run();
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(
      argc, argv,
      {"winstack",
       "Opens eight random boxes over a patterned background and closes them again,\n"
       "screen after screen, until a control key (Esc) is pressed.",
       gfx::Version()},
      Body);
}
