// Ellipses as pixels: pure functions, drawing happens elsewhere.
//
// EllipseRing gives the outline of the ellipse with radii a (columns) and b
// (rows) around (0, 0), counter-clockwise on the screen from the point (a, 0):
// every point once, each an 8-neighbour of the one before, and symmetric about
// both axes. Offsets are screen offsets (y grows downwards). Radii 0 give the
// line between the ends. ArcRange picks the part of the ring between two angles.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx::detail {

struct RingPoint {
  int32_t dx, dy;
};

std::vector<RingPoint> EllipseRing(int32_t a, int32_t b);

// The parametric angle of a ring point in degrees, 0 <= angle < 360, counted
// counter-clockwise from three o'clock (x = a cos t, y = -b sin t).
double RingAngle(const RingPoint& p, int32_t a, int32_t b);

// The ring points from the start angle to the end angle counter-clockwise, in
// that order; the first and last are the drawn ends. An arc of 360 degrees or
// more is the whole ring from the start angle on. Empty for an empty ring.
std::vector<RingPoint> ArcPoints(const std::vector<RingPoint>& ring, int32_t a, int32_t b,
                                 int start, int end);

// Half the width of each row of the filled ellipse: row dy (-b..b) covers
// dx = -half[dy + b] .. half[dy + b].
std::vector<int32_t> EllipseRowHalves(const std::vector<RingPoint>& ring, int32_t b);

}  // namespace gfx::detail
