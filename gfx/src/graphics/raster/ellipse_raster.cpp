// The midpoint ellipse walk for one quadrant, mirrored into a ring.
#include "graphics/raster/ellipse_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx::detail {
namespace {

// The first quadrant with y upwards, from (0, b) to (a, 0).
std::vector<RingPoint> Quadrant(int32_t a, int32_t b) {
  std::vector<RingPoint> q;
  auto add = [&](int32_t x, int32_t y) { q.push_back({x, y}); };
  if (a < kNarrowRadius && b < kNarrowRadius) {
    WalkQuadrant<int64_t>(a, b, add);
  } else {
    WalkQuadrant<WideTerm>(a, b, add);
  }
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

std::vector<int32_t> EllipseRowHalves(const std::vector<RingPoint>& ring, int32_t b) {
  std::vector<int32_t> half(static_cast<size_t>(2 * b + 1), -1);
  for (const RingPoint& p : ring) {
    int32_t& h = half[static_cast<size_t>(p.dy + b)];
    h = std::max(h, std::abs(p.dx));
  }
  return half;
}

}  // namespace gfx::detail
