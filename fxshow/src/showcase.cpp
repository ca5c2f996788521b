/*
 * Draws a caption for each transition, saves the picture and then plays the saved pictures back in
 * a loop. Run sets DemoRect first, because filling, saving and revealing all read that global, and
 * calls PrepareImages before the first RevealEffect, which recalls what was saved there. The
 * images share one slot and are told apart by id, which is also the effect number.
 */
#include "showcase.h"

#include <string>

#include "boxfx/boxfx.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "regionstore/store.h"
#include "winstack/error_line.h"

namespace fxshow {
namespace {
int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

void ClearDemoRect() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(DemoRect.X1, DemoRect.Y1, DemoRect.X2, DemoRect.Y2);
}

void ClearScreen() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
  gfx::SetColor(15);
}

// The font's cell, asked of the graphics library at every use.
int32_t CellW() { return gfx::TextWidth("X"); }
int32_t CellH() { return gfx::TextHeight("X"); }
}  // namespace

Rect DemoRect{};

void FillWithText(std::string_view text) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t y = int32_t{DemoRect.Y1} + 4;
  while (y < int32_t{DemoRect.Y2} + 1 - CellH()) {
    int16_t x = Wrap16(int32_t{DemoRect.X1} + 4);
    while (x < DemoRect.X2) {
      gfx::MoveTo(x, static_cast<int16_t>(y));
      // Whole cells left before the right margin: with 8-pixel cells and X2 = 620, x = 528 gives
      // 77 - 1 - 66 = 10 characters. A count of 0 or less must yield an empty piece, since a
      // negative one cast to size_t would take the whole text.
      const int16_t n = Wrap16(DemoRect.X2 / CellW() - 1 - x / CellW());
      gfx::OutText(n <= 0 ? std::string_view{} : text.substr(0, static_cast<size_t>(n)));
      x = Wrap16(x + length * CellW() + CellW());
    }
    y += CellH();
  }
}

void PrepareImages() {
  gfx::MoveTo(1, 1);
  gfx::OutText(Headline);
  for (int16_t effect = 0; effect < kEffectCount; ++effect) {
    ClearDemoRect();
    gfx::SetColor(15);
    FillWithText(EffectNames[static_cast<size_t>(effect)]);
    const auto mode = static_cast<uint16_t>(effect | regionstore::kModeCoded);
    if (!regionstore::StoreRegion(static_cast<uint16_t>(effect), kSlot, DemoRect.X1, DemoRect.Y1,
                                  DemoRect.X2, DemoRect.Y2, mode)) {
      winstack::ShowError(1);
    }
    ClearDemoRect();
  }
  ClearScreen();
}

void RevealEffect(int16_t effect, int16_t box_kind) {
  const auto box_mode = static_cast<uint8_t>(BoxBaseMode | box_kind);
  boxfx::ExplodeBox(Wrap16(DemoRect.X1 - 10), Wrap16(DemoRect.Y1 - 10), Wrap16(DemoRect.X2 + 10),
                    Wrap16(DemoRect.Y2 + 10), BoxDelay, BoxSteps, box_mode, BoxFillColor,
                    BoxFillPattern, BoxFrameColor);
  // The image is kept, as it is shown again eight cycles later.
  if (!regionstore::RecallRegion(static_cast<uint16_t>(effect), kSlot, false)) {
    winstack::ShowError(2);
  }
}

void Run() {
  DemoRect = {20, 20, 620, 180};
  PrepareImages();
  int16_t effect = 0;
  int16_t box_kind = 0;
  uint8_t key = 255;
  do {
    RevealEffect(effect, box_kind);
    gfx::Delay(1000);
    // 8 and 9 share no factor, so a pairing of image and box returns only after 72 cycles.
    effect = static_cast<int16_t>((effect + 1) % kEffectCount);
    box_kind = static_cast<int16_t>((box_kind + 1) % kBoxKindCount);
    ClearScreen();
    key = 255;
    if (gfx::KeyPressed()) key = gfx::ReadKey();
  } while (key >= 32);
}

}  // namespace fxshow
