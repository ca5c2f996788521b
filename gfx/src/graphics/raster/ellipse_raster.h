// Ellipses as pixels: pure functions, drawing happens elsewhere.
//
// EllipseRing gives the outline of the ellipse with radii a (columns) and b
// (rows) around (0, 0), counter-clockwise on the screen from the point (a, 0):
// every point once, each an 8-neighbour of the one before, and symmetric about
// both axes. Offsets are screen offsets (y grows downwards). Radii 0 give the
// line between the ends. ArcSpanOf picks the part of a ring between two angles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx::detail {

struct RingPoint {
  int32_t dx, dy;
};

// The midpoint walk of the first quadrant with y upwards, a > 0 and b > 0: calls
// point(x, y) from (0, b) to (a, 0), each point an 8-neighbour of the one
// before, x never falling and y never rising. Wide must hold 4 a^2 b^2 with room
// to spare. EllipseRing is this quadrant mirrored; drawing code that needs only
// the points' set walks it without building the ring.
// The midpoint tests are kept as running sums, each step adding the change of
// its square, so the walk multiplies nothing per point and decides exactly as
// the closed forms in the comments would.
template <typename Wide, typename Point>
inline void WalkQuadrant(int32_t a, int32_t b, Point&& point) {
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b, both = 4 * a2 * b2;
  int32_t x = 0, y = b;
  // Where the slope is above -1, x steps and y follows the midpoint below:
  // while 2 b2 (x + 1) < a2 (2y - 1), mid = 4 b2 (x + 1)^2 + a2 (2y - 1)^2 - 4 a2 b2.
  Wide slope_x = 2 * b2, slope_y = a2 * (2 * y - 1);
  Wide mid_x = 4 * b2, mid_y = a2 * (2 * y - 1) * (2 * y - 1);
  while (slope_x < slope_y) {
    point(x, y);
    const bool below = mid_x + mid_y - both >= 0;
    mid_x += 4 * b2 * (2 * x + 3);
    slope_x += 2 * b2;
    ++x;
    if (below) {
      mid_y -= 8 * a2 * (y - 1);
      slope_y -= 2 * a2;
      --y;
    }
  }
  // Then y steps and x follows the midpoint beside:
  // mid = b2 (2x + 1)^2 + 4 a2 (y - 1)^2 - 4 a2 b2.
  Wide side_x = b2 * (2 * x + 1) * (2 * x + 1), side_y = 4 * a2 * (y - 1) * (y - 1);
  while (y >= 0) {
    point(x, y);
    if (y == 0) break;
    const bool inside = side_x + side_y - both < 0;
    side_y += 4 * a2 * (3 - 2 * y);
    --y;
    if (inside) {
      side_x += 8 * b2 * (x + 1);
      ++x;
    }
  }
  // The walk ends on the axis; the last columns up to a lie on it.
  while (x < a) point(++x, 0);
}

// Below this radius the walk's terms fit in 64 bits; radii reach 65535, and
// beyond it they need more.
inline constexpr int32_t kNarrowRadius = 16384;
__extension__ using WideTerm = __int128;

std::vector<RingPoint> EllipseRing(int32_t a, int32_t b);

// The parametric angle of a ring point in degrees, 0 <= angle < 360, counted
// counter-clockwise from three o'clock (x = a cos t, y = -b sin t).
double RingAngle(const RingPoint& p, int32_t a, int32_t b);

// Where an arc lies on its ring: count points from index first on, round the
// ring's end.
struct ArcSpan {
  size_t first = 0, count = 0;
};

// The part of a ring (anything with size() and [i] giving RingPoints in ring
// order) from the start angle to the end angle counter-clockwise; the first and
// last points are the drawn ends. An arc of 360 degrees or more is the whole
// ring from the start angle on. Empty for an empty ring. The ring's angle only
// rises, so both ends are found by halving, and the nearest points one by one
// (points of one angle may round either way by a last bit): the cost does not
// grow with the ring.
template <class Ring>
ArcSpan ArcSpanOf(const Ring& ring, int32_t a, int32_t b, int start, int end) {
  const size_t n = ring.size();
  if (n == 0) return {};
  const int span = end - start;
  const int s = ((start % 360) + 360) % 360;
  const bool whole = span >= 360 || span <= -360;
  const int length = whole ? 360 : ((span % 360) + 360) % 360;
  auto angle = [&](size_t i) { return RingAngle(ring[i], a, b); };
  // The arc starts at the first point at or past the start angle.
  size_t lo = 0, hi = n;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (angle(mid) < s) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (size_t i = lo > 64 ? lo - 64 : 0; i < lo; ++i) {
    if (angle(i) >= s) {
      lo = i;
      break;
    }
  }
  const size_t first = lo == n ? 0 : lo;
  if (whole) return {first, n};
  // From the start on, the angle past it never falls; the arc ends before the
  // first point beyond its length, or at once on coming round to the start.
  auto from_start = [&](size_t k) {
    double d = angle((first + k) % n) - s;
    if (d < 0) d += 360.0;
    return d;
  };
  if (n > 1 && from_start(1) < 1e-9) return {first, 1};
  size_t l = 1, h = n;
  while (l < h) {
    const size_t mid = l + (h - l) / 2;
    if (from_start(mid) > length) {
      h = mid;
    } else {
      l = mid + 1;
    }
  }
  size_t k = l > 64 ? l - 64 : 1;
  while (k < l && from_start(k) <= length && from_start(k) >= 1e-9) ++k;
  return {first, k};
}

// Half the width of each row of the filled ellipse: row dy (-b..b) covers
// dx = -half[dy + b] .. half[dy + b].
std::vector<int32_t> EllipseRowHalves(const std::vector<RingPoint>& ring, int32_t b);

}  // namespace gfx::detail
