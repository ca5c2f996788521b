// Prints the mouse events the window delivers, one "kind x y" line each (kind
// in hex, as the Win32 message), and the keys it reads; Esc ends it.
#include <cstdio>

#include "display/mouse_events.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/program.h"

namespace {
void Body() {
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  for (;;) {
    while (auto e = gfx::detail::PopMouseEvent()) {
      std::printf("%04x %d %d\n", e->kind, e->x, e->y);
    }
    std::fflush(stdout);
    if (gfx::KeyPressed()) {
      const uint8_t key = gfx::ReadKey();
      std::printf("key %d\n", key);
      if (key == 27) break;
    }
    gfx::Delay(5);
  }
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"mouse_probe", "Prints mouse events.", "0.1"}, Body);
}
