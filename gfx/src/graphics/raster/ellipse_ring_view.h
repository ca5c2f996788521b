// The ring of EllipseRing(a, b) by index, without walking it.
//
// The midpoint walk of a quadrant has a closed form: in its first part (x
// steps) the row at column x is the least y whose midpoint (x, y + 1/2) is on
// or outside the ellipse, for as long as the curve falls by less than a row a
// column, and from there on that row's bound minus the columns gone since; in
// its second part (y steps) likewise by rows. So any point of the ring comes in
// constant time, the same points in the same order as the walk (a test holds
// them together), and the points that lie in a box are found by halving: a
// ring far larger than the screen costs only what shows of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/raster/ellipse_raster.h"

namespace gfx::detail {

// How far (in columns) a row's widest ring point may lie inside the curve at
// most, with room to spare.
inline constexpr long double kCurveMargin = 3;

// Whether the box of offsets [x0, x1] x [y0, y1] lies so far within the curve
// of radii a and b that no point of their ring can be in it, judged from the
// curve alone, before any ring is made. False means "not surely".
bool WellWithinEllipse(int32_t a, int32_t b, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

class EllipseRingView {
 public:
  // A ring of at most walk_below points is walked once and kept, which for the
  // rings that fit a screen is cheaper than finding each point afresh.
  EllipseRingView(int32_t a, int32_t b, size_t walk_below = 0);

  size_t size() const { return size_; }
  // Point i (0 <= i < size()), as EllipseRing(a, b)[i].
  RingPoint operator[](size_t i) const { return walked_.empty() ? Find(i) : walked_[i]; }

  // A run of ring indices first..last (inclusive); inside when every point of
  // it lies in the box, else none does and all lie beyond one of its edges.
  struct Run {
    size_t first, last;
    bool inside;
  };
  // The whole ring cut into such runs, in ring order, for the box of offsets
  // [x0, x1] x [y0, y1]: a few dozen at most, found without visiting points.
  std::vector<Run> Runs(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

  // True when the box of offsets [x0, x1] x [y0, y1] lies within the ring's
  // hole, so that no point of it is in the box: a screen inside a huge circle.
  // Found in one halving; false whenever it is not that cheap to tell (a
  // walked ring, a box reaching the top or bottom row), which callers take as
  // "look at the runs".
  bool Encloses(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

  // The largest |dx| of the ring's points in each row dy from..to (within
  // -b..b), or -1 for a row without one.
  std::vector<int32_t> RowHalves(int32_t from, int32_t to) const;

 private:
  // One quadrant (0, b) .. (a, 0), y upwards, of a and b both above 0.
  RingPoint Quadrant(int64_t i) const;
  int64_t RowAt(int64_t x) const;     // first part: the row at column x
  int64_t ColumnAt(int64_t y) const;  // second part: the column at row y < ys_

  // Where a piece of the ring comes from: count points from ring index start,
  // quadrant point q0 + step * j mirrored by (sx, sy); for the degenerate
  // radii a line instead (kind 1: row, 2: column).
  struct Piece {
    size_t start, count;
    int64_t q0;
    int step;
    int sx, sy;
  };
  RingPoint PieceAt(const Piece& p, size_t j) const;
  RingPoint Find(size_t i) const;
  void Locate();
  int32_t RowHalf(int32_t dy) const;

  int32_t a_, b_;
  size_t size_ = 0;
  int kind_ = 0;  // 0 ellipse, 1 row (b == 0), 2 column (a == 0), 3 empty
  __extension__ using Wide = __int128;
  Wide a2_ = 0, b2_ = 0;
  int64_t zp_ = 0;           // last column whose fall to the next is surely below a row
  int64_t hmax_ = 0;         // the first part's highest row + column
  int64_t xs_ = 0, ys_ = 0;  // where the second part starts
  int64_t top_ = 0;          // its first row's bound + row
  int64_t x0_ = 0;           // the column at row 0
  int64_t qn_ = 0;           // points of the quadrant
  std::vector<Piece> pieces_;
  std::vector<RingPoint> walked_;
};

}  // namespace gfx::detail
