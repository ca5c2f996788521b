#include "sequences.h"

#include <cstddef>
#include <cstdint>

#include "boxfx/boxfx.h"
#include "gfx/graph.h"
#include "regionstore/store.h"
#include "showcase.h"
#include "window_stack.h"

namespace regionfx_sweep {
namespace {

constexpr int kWinstackScreens = 2;

// winstack's OpenBoxes with the save made through run.
bool OpenBoxes(SweepRun& run) {
  for (int16_t i = 0; i < winstack::kBoxCount; ++i) {
    const winstack::Box box = winstack::NextBox();
    const auto mode = static_cast<uint16_t>(i | regionstore::kModeCoded);
    if (!run.Store(static_cast<uint16_t>(i), winstack::kSlot, box.x1, box.y1, box.x2, box.y2,
                   mode)) {
      return false;
    }
    winstack::DrawBox(i, box);
  }
  return true;
}

bool CloseBoxes(SweepRun& run) {
  for (int16_t i = winstack::kBoxCount - 1; i >= 0; --i) {
    if (!run.Recall(static_cast<uint16_t>(i), winstack::kSlot, false)) return false;
  }
  return true;
}

void ClearDemoRect() {
  const fxshow::Rect& r = fxshow::DemoRect;
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(r.X1, r.Y1, r.X2, r.Y2);
}

void ClearScreen() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
  gfx::SetColor(15);
}

// Patterns and text, so that every image has runs of all lengths.
void PaintScreen() {
  for (uint16_t i = 0; i < 12; ++i) {
    gfx::SetFillStyle(i, static_cast<uint16_t>(i + 2));
    gfx::Bar(static_cast<int16_t>(i * 53), 0, static_cast<int16_t>(i * 53 + 52), 479);
  }
  gfx::SetColor(15);
  for (int16_t y = 8; y < 480; y += 24) gfx::OutTextXY(4, y, "Slot mix 0123456789");
}

}  // namespace

void WinstackScreens(SweepRun& run) {
  winstack::DrawBackground();
  gfx::SetColor(15);
  int16_t screen = 0;
  for (int n = 0; n < kWinstackScreens; ++n) {
    winstack::DrawStatusLine(screen);
    screen = winstack::NextScreen(screen);
    if (!OpenBoxes(run) || !CloseBoxes(run)) return;
  }
}

void FxshowPreparationAndCycle(SweepRun& run) {
  fxshow::DemoRect = {20, 20, 620, 180};
  const fxshow::Rect& r = fxshow::DemoRect;
  gfx::MoveTo(1, 1);
  gfx::OutText(fxshow::Headline);
  for (int16_t effect = 0; effect < fxshow::kEffectCount; ++effect) {
    ClearDemoRect();
    gfx::SetColor(15);
    fxshow::FillWithText(fxshow::EffectNames[static_cast<std::size_t>(effect)]);
    const auto mode = static_cast<uint16_t>(effect | regionstore::kModeCoded);
    if (!run.Store(static_cast<uint16_t>(effect), fxshow::kSlot, r.X1, r.Y1, r.X2, r.Y2, mode)) {
      return;
    }
    ClearDemoRect();
  }
  ClearScreen();
  boxfx::ExplodeBox(static_cast<int16_t>(r.X1 - 10), static_cast<int16_t>(r.Y1 - 10),
                    static_cast<int16_t>(r.X2 + 10), static_cast<int16_t>(r.Y2 + 10),
                    fxshow::BoxDelay, fxshow::BoxSteps, fxshow::BoxBaseMode, fxshow::BoxFillColor,
                    fxshow::BoxFillPattern, fxshow::BoxFrameColor);
  run.Recall(0, fxshow::kSlot, false);
}

void SlotMix(SweepRun& run) {
  using regionstore::kModeCoded;
  using regionstore::kModeToDisk;
  PaintScreen();
  // A small explicit buffer: a 64 x 40 image goes in strips of 4 rows.
  if (!run.Alloc(0, 300)) return;
  if (!run.Store(20, 0, 0, 0, 63, 39, regionstore::PullDown | kModeCoded)) return;
  // The default buffer, then one band of a rectangle reaching far off the
  // screen is larger than it, so the buffer grows within the same call.
  if (!run.Store(21, 2, 0, 100, 5000, 109, regionstore::PullUp)) return;
  // A large explicit buffer holds the image as one chunk, sent to disk at once;
  // a recall into a slot without a buffer grows it to the header's size.
  if (!run.Alloc(3, 20000)) return;
  if (!run.Store(22, 3, 100, 200, 400, 300,
                 regionstore::MergeVertical | kModeCoded | kModeToDisk)) {
    return;
  }
  ClearScreen();
  if (!run.Recall(22, 4, false)) return;
  PaintScreen();
  // Held in memory, then flushed by a recall of another id, which is discarded.
  if (!run.Store(23, 5, 300, 50, 340, 70, regionstore::ExpandHorizontal)) return;
  if (!run.Recall(20, 5, true)) return;
  // Slot 0's buffer is smaller than the one image 23 was written with.
  if (!run.Recall(23, 0, false)) return;
  run.Recall(21, 2, false);
}

}  // namespace regionfx_sweep
