/*
 * Draws a filled bar, then insets nested outlines using wrapping 16-bit arithmetic.
 */
#include "framed_bar.h"

#include "gfx/graph.h"
#include "word16.h"

namespace boxfx {

void FramedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t mode) {
  gfx::Bar(x1, y1, x2, y2);
  const unsigned m = (mode >> 5) & 7u;
  if (m == 0) return;
  const uint16_t w = WordDiff(x2, x1);
  const uint16_t h = WordDiff(y2, y1);
  for (unsigned i = m; i >= 1; --i) {
    // With w = 320 and m = 4, i = 4 gives 20 - 10 = 10 and i = 1 gives 160 - 10 = 150.
    const auto ix = static_cast<uint16_t>((w >> i) - (w >> (m + 1)));
    const auto iy = static_cast<uint16_t>((h >> i) - (h >> (m + 1)));
    gfx::Rectangle(WrapAdd(WrapAdd(x1, ix), 1), WrapAdd(WrapAdd(y1, iy), 1),
                   WrapSub(WrapSub(x2, ix), 1), WrapSub(WrapSub(y2, iy), 1));
  }
}

}  // namespace boxfx
