// Lines in the current line style, thickness and write mode, for every shape
// that is outlined with them.
#pragma once

#include <cstdint>

#include "graphics/canvas.h"

namespace gfx::detail {

// The line between two screen points in the current thickness with the 16-bit
// pattern (bit 15 first), which starts again at (x1, y1).
void PatternLine(PixelWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint16_t pattern);
// The current line style's pattern.
uint16_t LinePattern();
// The line in the current style and thickness.
inline void StyledLine(PixelWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  PatternLine(out, x1, y1, x2, y2, LinePattern());
}

}  // namespace gfx::detail
