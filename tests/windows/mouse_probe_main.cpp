// Prints the mouse events the window delivers to the dialect's queues, one
// "kind x y" line each (kind in hex, as the Win32 message) in the order they
// came, and the keys it reads; Esc ends it.
#include <cstdio>
#include <utility>

#include "console/mouse.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/program.h"

namespace {
template <int Kind>
void Print(int x, int y) {
  std::printf("%04x %d %d\n", Kind, x, y);
}

template <int... Kinds>
void PrintEvery(std::integer_sequence<int, Kinds...> /*kinds*/) {
  (gfx::detail::SetMouseHandler(gfx::detail::kFirstMouseKind + Kinds,
                                &Print<gfx::detail::kFirstMouseKind + Kinds>),
   ...);
}

void Body() {
  int16_t driver = gfx::kDetect;
  int16_t mode = 0;
  gfx::InitGraph(driver, mode, "");
  PrintEvery(std::make_integer_sequence<int, gfx::detail::kLastMouseKind -
                                                 gfx::detail::kFirstMouseKind + 1>{});
  for (;;) {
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
