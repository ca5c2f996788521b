// The region of a flood fill as row spans: a pure function over a picture,
// drawing happens elsewhere.
//
// The region is every pixel 4-connected to the seed inside the rectangle
// [x0, x1] x [y0, y1] whose colour is not `border`. Each of its pixels comes out
// in exactly one span, each span once. The work list is explicit and bounded by
// the rectangle's size (no recursion); nothing is read outside the rectangle,
// which must lie within the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace gfx::detail {

struct FloodArea {
  const uint8_t* pixels;   // the picture, row by row
  size_t stride;           // bytes from one row to the next
  int32_t x0, y0, x1, y1;  // the rectangle, inclusive
};

// Calls emit(y, x_first, x_last) for every span of the region; nothing when the
// seed lies outside the rectangle or has the border colour.
void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                const std::function<void(int32_t, int32_t, int32_t)>& emit);

}  // namespace gfx::detail
