/*
 * Draws the background once, then repeats a cycle: number the screen, open eight boxes, close
 * them, look for a key. Opening saves each area before drawing over it, and closing recalls the
 * areas last to first, so each cycle leaves the picture it found. The box number is also the
 * region number that ties a save to its recall.
 */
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

// One draw per statement: the order of the random numbers is part of the run.
Box NextBox() {
  // On a screen of 640 x 480, w is 319: x1 is at most 318 and the added width at most 238 + 80, so
  // x2 never passes 636.
  const auto w = static_cast<uint16_t>(gfx::GetMaxX() / 2);
  const auto h = static_cast<uint16_t>(gfx::GetMaxY() / 2);
  Box b{};
  b.x1 = static_cast<int16_t>(gfx::Random(w));
  b.y1 = static_cast<int16_t>(gfx::Random(h));
  b.x2 = static_cast<int16_t>(b.x1 + gfx::Random(static_cast<uint16_t>(w - 80)) + 80);
  b.y2 = static_cast<int16_t>(b.y1 + gfx::Random(static_cast<uint16_t>(h - 40)) + 40);
  return b;
}

void DrawBox(int16_t i, const Box& b) {
  // Colours come from 0 to 13, so neither fill nor outline can be the white of the text.
  const uint16_t pattern = gfx::Random(11) + 1;
  const uint16_t fill_colour = gfx::Random(14);
  gfx::SetFillStyle(pattern, fill_colour);
  gfx::SetColor(gfx::Random(14));
  gfx::Bar(b.x1, b.y1, b.x2, b.y2);
  gfx::Rectangle(b.x1, b.y1, b.x2, b.y2);
  gfx::SetColor(15);
  const auto tx = static_cast<int16_t>(b.x1 + 2);
  gfx::OutTextXY(tx, static_cast<int16_t>(b.y1 + 2), NumStr(i));
  gfx::OutTextXY(tx, static_cast<int16_t>(b.y1 + 10), NumStr(b.x1) + " " + NumStr(b.y1));
  gfx::OutTextXY(tx, static_cast<int16_t>(b.y1 + 18), NumStr(b.x2) + " " + NumStr(b.y2));
}

void OpenBoxes() {
  for (int16_t i = 0; i < kBoxCount; ++i) {
    const Box b = NextBox();
    const auto mode = static_cast<uint16_t>(i | regionstore::kModeCoded);
    if (!regionstore::StoreRegion(static_cast<uint16_t>(i), kSlot, b.x1, b.y1, b.x2, b.y2, mode)) {
      ShowError(1);
    }
    DrawBox(i, b);
  }
}

void CloseBoxes() {
  // Box 7 was saved with the others already drawn, so it must go back first. The counter is signed
  // so that it can reach -1 and end the loop.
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
    // 255 stands for no key and keeps the loop running.
    uint8_t key = 255;
    if (gfx::KeyPressed()) key = gfx::ReadKey();
    if (key < 32) break;
  }
}

}  // namespace winstack
