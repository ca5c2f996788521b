// For the browser tests: a 300 x 200 window of RGB pixels (a gradient) that
// prints every left press and double click it takes, in frame pixels, and ends
// at a right press.
#include <gfx/console.h>
#include <gfx/graph.h>
#include <gfx/mouse.h>
#include <gfx/program.h>
#include <gfx/rgb.h>
#include <gfx/windows.h>

#include <cstdio>

namespace {
void Body() {
  gfx::InitWindow(300, 200, "mouse_probe");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      gfx::PutPixel(
          static_cast<int16_t>(x), static_cast<int16_t>(y),
          gfx::ColorRgb(static_cast<uint8_t>(x * 255 / 299), static_cast<uint8_t>(y), 90));
    }
  }
  for (;;) {
    int x = 0, y = 0;
    if (gfx::IsMouseClick(gfx::kLeftButtonDown)) {
      gfx::GetMouseClick(gfx::kLeftButtonDown, x, y);
      std::printf("down %d %d\n", x, y);
    }
    if (gfx::IsMouseClick(gfx::kLeftButtonDoubleClick)) {
      gfx::GetMouseClick(gfx::kLeftButtonDoubleClick, x, y);
      std::printf("double %d %d\n", x, y);
    }
    if (gfx::IsMouseClick(gfx::kRightButtonDown)) break;
    std::fflush(stdout);
    gfx::Delay(10);
  }
  gfx::CloseGraph();
}
}  // namespace

int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"mouse_probe", "Prints where the left button is pressed."},
                         Body);
}
