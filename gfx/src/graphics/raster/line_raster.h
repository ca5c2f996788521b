// Lines as pixels: a pure walk, drawing happens elsewhere.
//
// WalkLine calls emit(x, y) for every pixel of the line from (x1, y1) to
// (x2, y2) in order from the first end: both ends are included, each pixel is an
// 8-neighbour of the one before, and the set of pixels is the same whichever end
// the walk starts from (the pixels are always chosen walking from the end with
// the smaller major coordinate; only the order is turned round). A line of
// n pixels along its major axis has exactly n pixels.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace gfx::detail {

template <class Emit>
void WalkLine(int x1, int y1, int x2, int y2, Emit&& emit) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool x_major = dx >= dy;
  // Pixels are chosen from the end whose major coordinate is smaller; when that
  // is the second end, the walk runs backwards through the same choice.
  const bool flip = x_major ? (x2 < x1 || (x2 == x1 && y2 < y1)) : (y2 < y1);
  int ax = flip ? x2 : x1, ay = flip ? y2 : y1;
  const int bx = flip ? x1 : x2, by = flip ? y1 : y2;
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  const int step_minor = x_major ? (by >= ay ? 1 : -1) : (bx >= ax ? 1 : -1);
  // The minor coordinate of step i is round(i * minor / major), a tie rounding
  // up: the quotient of 2 i minor + major by 2 major. It is kept as a quotient
  // and a remainder that each step moves by 2 minor, in either direction.
  const int64_t two_major = 2 * int64_t{major};
  const int64_t two_minor = 2 * int64_t{minor};
  // At i = 0 the quotient is 0; at i = major it is minor (2 minor major + major
  // over 2 major); the remainder is major at both.
  int64_t offset = flip ? minor : 0;
  int64_t rem = major;
  for (int k = 0; k <= major; ++k) {
    const int i = flip ? major - k : k;
    const int m = static_cast<int>(step_minor * offset);
    if (x_major) {
      emit(ax + i, ay + m);
    } else {
      emit(ax + m, ay + i);
    }
    if (flip) {
      rem -= two_minor;
      if (rem < 0) {
        rem += two_major;
        --offset;
      }
    } else {
      rem += two_minor;
      if (rem >= two_major) {
        rem -= two_major;
        ++offset;
      }
    }
  }
}

}  // namespace gfx::detail
