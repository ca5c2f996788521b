#include "boxfx/boxfx.h"
#include "framed_bar.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "word16.h"

namespace boxfx {
namespace {

struct Box {
  int16_t left, top, right, bottom;
};

// The box of step k, px and py being the per-step sizes times k.
Box StepBox(uint16_t kind, const Box& full, uint16_t px, uint16_t py) {
  const auto [x1, y1, x2, y2] = full;
  switch (kind) {
    case kFromCentre: {
      // Halved as unsigned words, so a negative product halves to a large shift.
      const auto hx = static_cast<uint16_t>(px >> 1);
      const auto hy = static_cast<uint16_t>(py >> 1);
      return {WrapAdd(x1, hx), WrapAdd(y1, hy), WrapSub(x2, hx), WrapSub(y2, hy)};
    }
    case kFromTop:
      return {x1, y1, x2, WrapSub(y2, py)};
    case kFromBottom:
      return {x1, WrapAdd(y1, py), x2, y2};
    case kFromLeft:
      return {x1, y1, WrapSub(x2, px), y2};
    case kFromRight:
      return {WrapAdd(x1, px), y1, x2, y2};
    case kFromTopLeft:
      return {x1, y1, WrapSub(x2, px), WrapSub(y2, py)};
    case kFromBottomLeft:
      return {x1, WrapAdd(y1, py), WrapSub(x2, px), y2};
    case kFromTopRight:
      return {WrapAdd(x1, px), y1, x2, WrapSub(y2, py)};
    default:  // kFromBottomRight
      return {WrapAdd(x1, px), WrapAdd(y1, py), x2, y2};
  }
}

// (a - b) / n on the wrapped signed difference, truncated toward zero, low 16 bits.
uint16_t StepSize(int16_t b, int16_t a, uint16_t n) {
  const int32_t diff = AsSigned(WordDiff(a, b));
  return static_cast<uint16_t>(diff / static_cast<int32_t>(n));
}

}  // namespace

void ExplodeBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t delay, uint16_t steps,
                uint16_t mode, uint16_t fill_color, uint16_t fill_pattern, uint16_t outline_color) {
  if (steps == 0) return;
  mode &= 0xFF;
  const uint16_t kind = mode & kGrowthKindMask;
  const bool grows = kind < kFirstStillKind;
  const bool tone = (mode & kToneFlag) != 0;

  if (tone) gfx::NoSound();
  const uint16_t dx = StepSize(x1, x2, steps);
  const uint16_t dy = StepSize(y1, y2, steps);
  gfx::SetFillStyle(fill_pattern & 0xFF, fill_color & 0xFF);
  gfx::SetColor(outline_color & 0xFF);

  const Box full{x1, y1, x2, y2};
  // Above 32768 steps the count of intermediate boxes is negative as a signed word.
  const int16_t last = AsSigned(static_cast<uint16_t>(steps - 1));
  for (int16_t k = last; k >= 1; --k) {
    const auto uk = static_cast<uint16_t>(k);
    if (grows) {
      const Box b = StepBox(kind, full, WrapMul(dx, uk), WrapMul(dy, uk));
      FramedBar(b.left, b.top, b.right, b.bottom, mode);
    }
    if (tone) gfx::Sound(WrapMul(uk, 256));
    if (grows) gfx::Delay(delay);
  }

  gfx::Bar(x1, y1, x2, y2);
  if (tone) gfx::NoSound();
}

}  // namespace boxfx
