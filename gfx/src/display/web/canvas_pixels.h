// The canvas's pixels kept up to date with the frame: what changed since the
// last update, found a word at a time and converted to RGBA only where it
// changed, so a present costs little more than the comparison.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/changed_rect.h"
#include "graphics/frame_view.h"

namespace gfx::detail {

class CanvasPixels {
 public:
  // Brings rgba() up to date with frame (through palette for an indexed frame)
  // and returns the smallest rectangle that changed; empty when none did. A
  // frame of another size, kind or palette than the last one changes all of it.
  Rect Update(const FrameView& frame, const RgbPalette& palette);

  // Forgets what was shown: the next update changes the whole frame.
  void Invalidate() { shown_.width = 0; }

  // The frame as RGBA bytes (red, green, blue, 255), width x height, no padding.
  const uint32_t* rgba() const { return rgba_.data(); }

 private:
  FrameCopy shown_;  // the frame as rgba_ holds it
  RgbPalette palette_{};
  std::vector<uint32_t> rgba_;
};

}  // namespace gfx::detail
