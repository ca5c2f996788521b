// The midpoint ellipse walk for one quadrant, mirrored into a ring.
#include "graphics/raster/ellipse_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx::detail {
namespace {
// Radii reach 65535, so the squared terms need more than 64 bits.
__extension__ using Wide = __int128;

// The first quadrant with y upwards, from (0, b) to (a, 0), each point an
// 8-neighbour of the one before.
std::vector<RingPoint> Quadrant(int32_t a, int32_t b) {
  std::vector<RingPoint> q;
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  int32_t x = 0, y = b;
  // Where the slope is above -1, x steps and y follows the midpoint below.
  while (b2 * 2 * (x + 1) < a2 * (2 * y - 1)) {
    q.push_back({x, y});
    const Wide mid = 4 * b2 * (x + 1) * (x + 1) + a2 * (2 * y - 1) * (2 * y - 1) - 4 * a2 * b2;
    ++x;
    if (mid >= 0) --y;
  }
  // Then y steps and x follows the midpoint beside.
  while (y >= 0) {
    q.push_back({x, y});
    if (y == 0) break;
    const Wide mid = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    --y;
    if (mid < 0) ++x;
  }
  // The walk ends on the axis; the last columns up to a lie on it.
  while (q.back().dx < a) q.push_back({q.back().dx + 1, 0});
  return q;
}
}  // namespace

std::vector<RingPoint> EllipseRing(int32_t a, int32_t b) {
  std::vector<RingPoint> ring;
  if (a < 0 || b < 0) return ring;
  if (b == 0) {
    // A row through the centre, from its right end to its left.
    for (int32_t x = a; x >= -a; --x) ring.push_back({x, 0});
    return ring;
  }
  if (a == 0) {
    // A column: the centre, its upper half (90 degrees), its lower half (270).
    ring.push_back({0, 0});
    for (int32_t y = 1; y <= b; ++y) ring.push_back({0, -y});
    for (int32_t y = b; y >= 1; --y) ring.push_back({0, y});
    return ring;
  }
  const std::vector<RingPoint> q = Quadrant(a, b);  // (0, b) .. (a, 0), y up
  const size_t n = q.size();
  ring.reserve(4 * n);
  // Up-right from (a, 0) to (0, -b) on the screen, then on round. Points on an
  // axis belong to the quadrant before it, so none comes twice.
  for (size_t i = n; i-- > 0;) ring.push_back({q[i].dx, -q[i].dy});
  for (size_t i = 0; i < n; ++i) {
    if (q[i].dx != 0) ring.push_back({-q[i].dx, -q[i].dy});
  }
  for (size_t i = n; i-- > 0;) {
    if (q[i].dy != 0) ring.push_back({-q[i].dx, q[i].dy});
  }
  for (size_t i = 0; i < n; ++i) {
    if (q[i].dx != 0 && q[i].dy != 0) ring.push_back({q[i].dx, q[i].dy});
  }
  return ring;
}

double RingAngle(const RingPoint& p, int32_t a, int32_t b) {
  const double nx = a == 0 ? 0.0 : static_cast<double>(p.dx) / a;
  const double ny = b == 0 ? 0.0 : static_cast<double>(-p.dy) / b;
  double deg = std::atan2(ny, nx) * 180.0 / std::numbers::pi;
  if (deg < 0) deg += 360.0;
  if (deg >= 360.0) deg -= 360.0;
  return deg;
}

std::vector<RingPoint> ArcPoints(const std::vector<RingPoint>& ring, int32_t a, int32_t b,
                                 int start, int end) {
  std::vector<RingPoint> arc;
  if (ring.empty()) return arc;
  const int span = end - start;
  const int s = ((start % 360) + 360) % 360;
  const bool whole = span >= 360 || span <= -360;
  const int length = whole ? 360 : ((span % 360) + 360) % 360;
  const size_t n = ring.size();
  // The ring runs by rising angle from 0, so both ends of the arc are found by
  // halving rather than by the angle of every point: a large ring costs only
  // the points the arc takes.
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
  // Points of one angle may round either way by a last bit: the nearest ones
  // are looked at one by one, as a walk from the first point would.
  for (size_t i = lo > 64 ? lo - 64 : 0; i < lo; ++i) {
    if (angle(i) >= s) {
      lo = i;
      break;
    }
  }
  const size_t first = lo == n ? 0 : lo;
  size_t count = n;
  if (!whole) {
    // From the start on, the angle past it never falls; the arc ends before the
    // first point beyond its length, or at once on coming round to the start.
    auto from_start = [&](size_t k) {
      double d = angle((first + k) % n) - s;
      if (d < 0) d += 360.0;
      return d;
    };
    auto ends_before = [&](size_t k) { return from_start(k) > length || from_start(k) < 1e-9; };
    if (n > 1 && from_start(1) < 1e-9) {
      count = 1;
    } else {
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
      while (k < l && !ends_before(k)) ++k;
      count = k;
    }
  }
  arc.reserve(count);
  for (size_t k = 0; k < count; ++k) arc.push_back(ring[(first + k) % n]);
  return arc;
}

std::vector<int32_t> EllipseRowHalves(const std::vector<RingPoint>& ring, int32_t b) {
  std::vector<int32_t> half(static_cast<size_t>(2 * b + 1), -1);
  for (const RingPoint& p : ring) {
    int32_t& h = half[static_cast<size_t>(p.dy + b)];
    h = std::max(h, std::abs(p.dx));
  }
  return half;
}

}  // namespace gfx::detail
