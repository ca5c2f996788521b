#include "window_stack.h"

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/random.h"
#include "regionstore/store.h"
#include "winstack/error_line.h"

namespace winstack {

int16_t NextScreen(int16_t n) { return static_cast<int16_t>(static_cast<uint16_t>(n) + 1u); }

void DrawBackground() {
  gfx::SetFillStyle(gfx::kXHatchFill, 15);
  gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
}

void DrawStatusLine(int16_t screen) {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  const int16_t max_y = gfx::GetMaxY();
  gfx::Bar(0, static_cast<int16_t>(max_y - 10), gfx::GetMaxX(), max_y);
  gfx::SetColor(15);
  gfx::OutTextXY(2, static_cast<int16_t>(max_y - 8), "Screen: " + NumStr(screen));
}

void OpenBoxes() {
  const auto w = static_cast<uint16_t>(gfx::GetMaxX() / 2);
  const auto h = static_cast<uint16_t>(gfx::GetMaxY() / 2);
  for (int16_t i = 0; i < kBoxCount; ++i) {
    // One draw per statement: the order of the random numbers is part of the run.
    const auto x1 = static_cast<int16_t>(gfx::Random(w));
    const auto y1 = static_cast<int16_t>(gfx::Random(h));
    const auto x2 = static_cast<int16_t>(x1 + gfx::Random(static_cast<uint16_t>(w - 80)) + 80);
    const auto y2 = static_cast<int16_t>(y1 + gfx::Random(static_cast<uint16_t>(h - 40)) + 40);
    const auto mode = static_cast<uint16_t>(i | regionstore::kModeCoded);
    if (!regionstore::StoreRegion(static_cast<uint16_t>(i), kSlot, x1, y1, x2, y2, mode)) {
      ShowError(1);
    }
    const uint16_t pattern = gfx::Random(11) + 1;
    const uint16_t fill_colour = gfx::Random(14);
    gfx::SetFillStyle(pattern, fill_colour);
    gfx::SetColor(gfx::Random(14));
    gfx::Bar(x1, y1, x2, y2);
    gfx::Rectangle(x1, y1, x2, y2);
    gfx::SetColor(15);
    const auto tx = static_cast<int16_t>(x1 + 2);
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 2), NumStr(i));
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 10), NumStr(x1) + " " + NumStr(y1));
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 18), NumStr(x2) + " " + NumStr(y2));
  }
}

void CloseBoxes() {
  for (int16_t i = kBoxCount - 1; i >= 0; --i) {
    if (!regionstore::RecallRegion(static_cast<uint16_t>(i), kSlot, false)) ShowError(2);
  }
}

void Run() {
  DrawBackground();
  gfx::SetColor(15);
  int16_t screen = 0;
  for (;;) {
    DrawStatusLine(screen);
    screen = NextScreen(screen);
    OpenBoxes();
    CloseBoxes();
    uint8_t key = 255;
    if (gfx::KeyPressed()) key = gfx::ReadKey();
    if (key < 32) break;
  }
}

}  // namespace winstack
