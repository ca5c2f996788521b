// Lines as pixels: a pure walk, drawing happens elsewhere.
//
// WalkLine calls emit(x, y) for every pixel of the line from (x1, y1) to
// (x2, y2) in order from the first end: both ends are included, each pixel is an
// 8-neighbour of the one before, and the set of pixels is the same whichever end
// the walk starts from (the pixels are always chosen walking from the end with
// the smaller major coordinate; only the order is turned round). A line of
// n pixels along its major axis has exactly n pixels.
//
// WalkLineIn gives the pixels of the same walk that lie in a box, without
// visiting the others: the part inside is found by arithmetic, so a line far
// off the screen costs nothing and a long one only what shows.
#pragma once

#include <algorithm>
#include <cstddef>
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

namespace line_raster {
__extension__ using Wide = __int128;

inline Wide FloorDiv(Wide n, Wide d) {  // d > 0
  const Wide q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }
inline int64_t Clamp64(Wide v, int64_t lo, int64_t hi) {
  return v < lo ? lo : v > hi ? hi : static_cast<int64_t>(v);
}
}  // namespace line_raster

namespace line_raster {
// The steps of WalkLine(x1, y1, x2, y2) whose pixels lie in the box
// [bx0, bx1] x [by0, by1]: steps lo..hi from (ax, ay), the end WalkLine chooses
// pixels from, where step i lies at i along the major axis and
// floor((2 i minor + major) / (2 major)) along the minor one, in step_minor's
// direction. Empty when lo > hi.
struct BoxSteps {
  int64_t ax, ay, major, minor, lo, hi;
  int step_minor;
  bool x_major, flip;
};

inline BoxSteps StepsInBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t bx0, int32_t by0,
                           int32_t bx1, int32_t by1) {
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  const bool x_major = dx >= dy;
  const bool flip = x_major ? (x2 < x1 || (x2 == x1 && y2 < y1)) : (y2 < y1);
  const int64_t ax = flip ? x2 : x1, ay = flip ? y2 : y1;
  const int64_t bx = flip ? x1 : x2, by = flip ? y1 : y2;
  const int64_t major = x_major ? dx : dy;
  const int64_t minor = x_major ? dy : dx;
  const int step_minor = x_major ? (by >= ay ? 1 : -1) : (bx >= ax ? 1 : -1);
  BoxSteps s{ax, ay, major, minor, 0, major, step_minor, x_major, flip};
  if (bx0 > bx1 || by0 > by1) {
    s.lo = 1;
    s.hi = 0;
    return s;
  }
  const int64_t major_at = x_major ? ax : ay, minor_at = x_major ? ay : ax;
  const int64_t major_lo = x_major ? bx0 : by0, major_hi = x_major ? bx1 : by1;
  const int64_t minor_lo = x_major ? by0 : bx0, minor_hi = x_major ? by1 : bx1;
  int64_t lo = 0, hi = major;
  const bool whole = std::min(x1, x2) >= bx0 && std::max(x1, x2) <= bx1 &&
                     std::min(y1, y2) >= by0 && std::max(y1, y2) <= by1;
  if (!whole) {
    // Steps i whose major coordinate lies in the box.
    lo = std::max<int64_t>(0, major_lo - major_at);
    hi = std::min<int64_t>(major, major_hi - major_at);
    // The minor offsets m that lie in the box; m(i) = floor((2 i minor + major) /
    // (2 major)) never falls, so they too are a range of steps.
    const int64_t m_lo = step_minor > 0 ? minor_lo - minor_at : minor_at - minor_hi;
    const int64_t m_hi = step_minor > 0 ? minor_hi - minor_at : minor_at - minor_lo;
    if (minor == 0) {
      if (m_lo > 0 || m_hi < 0) {
        s.lo = 1;
        s.hi = 0;
        return s;
      }
    } else if (major < (int64_t{1} << 30) && std::abs(m_lo) < (int64_t{1} << 30) &&
               std::abs(m_hi) < (int64_t{1} << 30)) {
      // The same in 64 bits, where it fits: far cheaper than a 128-bit division.
      const int64_t two_minor = 2 * minor;
      const int64_t from = 2 * major * m_lo - major;
      const int64_t to = 2 * major * (m_hi + 1) - major - 1;
      lo = std::max(lo, from >= 0 ? (from + two_minor - 1) / two_minor : -(-from / two_minor));
      hi = std::min(hi, to >= 0 ? to / two_minor : -((-to + two_minor - 1) / two_minor));
    } else {
      const Wide two_minor = Wide{2} * minor;
      // m(i) >= m_lo exactly when 2 i minor >= 2 major m_lo - major; m(i) <= m_hi
      // exactly when 2 i minor < 2 major (m_hi + 1) - major.
      lo = std::max(
          lo, Clamp64(CeilDiv(Wide{2} * major * m_lo - major, two_minor), INT64_MIN, INT64_MAX));
      hi = std::min(hi, Clamp64(FloorDiv(Wide{2} * major * (Wide{m_hi} + 1) - major - 1, two_minor),
                                INT64_MIN, INT64_MAX));
    }
  }
  s.lo = lo;
  s.hi = hi;
  return s;
}
}  // namespace line_raster

// Calls emit(x, y, k) for the pixels of WalkLine(x1, y1, x2, y2) inside the box
// [bx0, bx1] x [by0, by1], in WalkLine's order; k is the pixel's place in the
// whole walk (0 at the first end), so a line style keeps its phase. The box
// may be empty; the ends may lie anywhere in 32 bits.
template <class Emit>
void WalkLineIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t bx0, int32_t by0,
                int32_t bx1, int32_t by1, Emit&& emit) {
  using line_raster::Wide;
  const line_raster::BoxSteps s = line_raster::StepsInBox(x1, y1, x2, y2, bx0, by0, bx1, by1);
  const int64_t ax = s.ax, ay = s.ay, major = s.major, minor = s.minor, lo = s.lo, hi = s.hi;
  const int step_minor = s.step_minor;
  const bool x_major = s.x_major, flip = s.flip;
  if (lo > hi) return;
  if (major == 0) {
    emit(static_cast<int32_t>(ax), static_cast<int32_t>(ay), int64_t{0});
    return;
  }
  const int64_t two_major = 2 * major, two_minor = 2 * minor;
  const int64_t start = flip ? hi : lo;
  // At either end the quotient is known: 0 at the first, minor at the last.
  int64_t offset = start == 0 ? 0 : minor;
  int64_t rem = major;
  if (start != 0 && start != major) {
    const Wide total = Wide{two_minor} * start + major;
    offset = static_cast<int64_t>(total / two_major);
    rem = static_cast<int64_t>(total % two_major);
  }
  const int64_t count = hi - lo + 1;
  for (int64_t n = 0; n < count; ++n) {
    const int64_t i = flip ? hi - n : lo + n;
    const int64_t m = step_minor * offset;
    const int64_t k = flip ? major - i : i;
    if (x_major) {
      emit(static_cast<int32_t>(ax + i), static_cast<int32_t>(ay + m), k);
    } else {
      emit(static_cast<int32_t>(ax + m), static_cast<int32_t>(ay + i), k);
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

// The pixels of WalkLine, in 32-bit steps and always from the end WalkLine
// chooses them from, so with no turn to make: for callers that only set
// pixels and whose ends lie within a screen (coordinates below 2^29).
template <class Emit>
void WalkLineSet(int x1, int y1, int x2, int y2, Emit&& emit) {
  int dx = x2 - x1, dy = y2 - y1;
  if (std::abs(dx) >= std::abs(dy)) {
    if (dx < 0 || (dx == 0 && dy < 0)) {
      x1 = x2;
      y1 = y2;
      dx = -dx;
      dy = -dy;
    }
    const int step = dy >= 0 ? 1 : -1, two_minor = 2 * std::abs(dy), two_major = 2 * dx;
    int rem = dx, y = y1;
    for (int i = 0; i <= dx; ++i) {
      emit(x1 + i, y);
      rem += two_minor;
      if (rem >= two_major) {
        rem -= two_major;
        y += step;
      }
    }
    return;
  }
  if (dy < 0) {
    x1 = x2;
    y1 = y2;
    dx = -dx;
    dy = -dy;
  }
  const int step = dx >= 0 ? 1 : -1, two_minor = 2 * std::abs(dx), two_major = 2 * dy;
  int rem = dy, x = x1;
  for (int i = 0; i <= dy; ++i) {
    emit(x, y1 + i);
    rem += two_minor;
    if (rem >= two_major) {
      rem -= two_major;
      x += step;
    }
  }
}

// Stores v at every pixel of WalkLineSet's walk on a page of `stride` pixels a
// row, walking a pointer rather than forming each pixel's address: the pixels
// of a line lie in a page whose first pixel is `page`, for callers that only
// set pixels and have checked both ends against it (coordinates below 2^29).
template <class Pixel>
void StoreLine(Pixel* page, std::ptrdiff_t stride, int x1, int y1, int x2, int y2, Pixel v) {
  int dx = x2 - x1, dy = y2 - y1;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  // The same end WalkLineSet walks from.
  if (x_major ? (dx < 0 || (dx == 0 && dy < 0)) : dy < 0) {
    x1 = x2;
    y1 = y2;
    dx = -dx;
    dy = -dy;
  }
  const int major = x_major ? dx : dy, minor = std::abs(x_major ? dy : dx);
  const std::ptrdiff_t major_step = x_major ? 1 : stride;
  const std::ptrdiff_t minor_step = x_major ? (dy >= 0 ? stride : -stride) : (dx >= 0 ? 1 : -1);
  const int two_minor = 2 * minor, two_major = 2 * major;
  Pixel* p = page + static_cast<std::ptrdiff_t>(y1) * stride + x1;
  int rem = major;
  for (int i = 0; i <= major; ++i) {
    *p = v;
    p += major_step;
    rem += two_minor;
    if (rem >= two_major) {
      rem -= two_major;
      p += minor_step;
    }
  }
}

// The pixels of StoreLine's walk for a line that runs more across than down
// (|x2 - x1| >= |y2 - y1|), as runs: run(p, n) for the n >= 1 pixels from p
// on that the walk sets in one row, row by row. Each run is the last's length
// or one more, found by a remainder with no division a row, so a shallow line
// costs a store a row rather than a pixel. For callers that only set pixels
// and have checked both ends against the page (coordinates below 2^29).
template <class Pixel, class Run>
void StoreLineRuns(Pixel* page, std::ptrdiff_t stride, int x1, int y1, int x2, int y2, Run&& run) {
  int dx = x2 - x1, dy = y2 - y1;
  // The same end WalkLineSet walks from.
  if (dx < 0 || (dx == 0 && dy < 0)) {
    x1 = x2;
    y1 = y2;
    dx = -dx;
    dy = -dy;
  }
  Pixel* p = page + static_cast<std::ptrdiff_t>(y1) * stride + x1;
  const int major = dx, minor = std::abs(dy);
  if (minor == 0) {
    run(p, static_cast<std::size_t>(major) + 1);
    return;
  }
  const std::ptrdiff_t down = dy >= 0 ? stride : -stride;
  // StoreLine's remainder starts at major and moves to the next row once it
  // reaches 2 major, then lies in [0, 2 minor): a row from there holds
  // ceil((2 major - rem) / (2 minor)) pixels, that is q + (rem < r) with
  // 2 major = q (2 minor) + r.
  const int two_minor = 2 * minor, two_major = 2 * major;
  const int q = two_major / two_minor, r = two_major % two_minor;
  int n = (major + two_minor - 1) / two_minor;
  int rem = major + n * two_minor - two_major;
  int left = major + 1;
  while (n < left) {
    run(p, static_cast<std::size_t>(n));
    p += n + down;
    left -= n;
    const int more = rem < r ? 1 : 0;
    n = q + more;
    rem += (more != 0 ? two_minor : 0) - r;
  }
  run(p, static_cast<std::size_t>(left));
}

// Stores v at the pixels of WalkLine(x1, y1, x2, y2) that lie in the box, as
// WalkLineIn finds them, walking a pointer from the part's first pixel: for
// callers that only set pixels, on a page that holds the whole box. The ends
// may lie anywhere in 32 bits.
template <class Pixel>
void StoreLineIn(Pixel* page, std::ptrdiff_t stride, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int32_t bx0, int32_t by0, int32_t bx1, int32_t by1, Pixel v) {
  using line_raster::Wide;
  const line_raster::BoxSteps s = line_raster::StepsInBox(x1, y1, x2, y2, bx0, by0, bx1, by1);
  if (s.lo > s.hi) return;
  if (s.major == 0) {
    page[static_cast<std::ptrdiff_t>(s.ay) * stride + static_cast<std::ptrdiff_t>(s.ax)] = v;
    return;
  }
  const int64_t two_major = 2 * s.major, two_minor = 2 * s.minor;
  const Wide total = Wide{two_minor} * s.lo + s.major;
  const auto offset = static_cast<int64_t>(total / two_major);
  int64_t rem = static_cast<int64_t>(total % two_major);
  const int64_t m = s.step_minor * offset;
  const int64_t x = s.x_major ? s.ax + s.lo : s.ax + m;
  const int64_t y = s.x_major ? s.ay + m : s.ay + s.lo;
  const std::ptrdiff_t major_step = s.x_major ? 1 : stride;
  const std::ptrdiff_t minor_step = s.x_major ? s.step_minor * stride : s.step_minor;
  Pixel* p = page + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x);
  for (int64_t n = s.hi - s.lo; n >= 0; --n) {
    *p = v;
    p += major_step;
    rem += two_minor;
    if (rem >= two_major) {
      rem -= two_major;
      p += minor_step;
    }
  }
}

}  // namespace gfx::detail
