// A small program on the platform for the command-line and end-of-program tests:
// draws a bar, then prints the codes of the keys it reads until one below 32.
// 'h' ends it through Halt(7) with graphics still open.
#include <cstdio>

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/program.h"

namespace {
void Body() {
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  gfx::SetFillStyle(gfx::kSolidFill, 4);
  gfx::Bar(10, 10, 100, 50);
  for (;;) {
    uint8_t key = gfx::ReadKey();
    std::printf("%d\n", key);
    std::fflush(stdout);
    if (key == 'h') gfx::Halt(7);
    if (key < 32 && key != 0) break;
  }
  gfx::SetFillStyle(gfx::kSolidFill, 2);
  gfx::Bar(200, 10, 300, 50);
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"gfx_probe", "Draws a bar and echoes keys.", "0.1"}, Body);
}
