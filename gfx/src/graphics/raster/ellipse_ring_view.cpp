#include "graphics/raster/ellipse_ring_view.h"

#include <algorithm>
#include <cmath>

namespace gfx::detail {
namespace {
__extension__ using Wide = __int128;

// The least y >= 0 with coef * (2y + 1)^2 >= rhs (coef > 0).
int64_t LeastOddRoot(Wide coef, Wide rhs) {
  if (rhs <= coef) return 0;
  const long double guess =
      std::sqrt(static_cast<long double>(rhs) / static_cast<long double>(coef));
  Wide t = static_cast<Wide>(guess);
  if (t % 2 == 0) ++t;
  while (coef * t * t < rhs) t += 2;
  while (t >= 3 && coef * (t - 2) * (t - 2) >= rhs) t -= 2;
  return static_cast<int64_t>((t - 1) / 2);
}

// The largest z >= 0 with k * z^2 < limit (k > 0, limit > 0).
int64_t LargestBelow(Wide k, Wide limit) {
  Wide z =
      static_cast<Wide>(std::sqrt(static_cast<long double>(limit) / static_cast<long double>(k)));
  while (z > 0 && k * z * z >= limit) --z;
  while (k * (z + 1) * (z + 1) < limit) ++z;
  return static_cast<int64_t>(z);
}

// The first j in [1, n) at which pred changes from its value at 0, or n.
template <class Pred>
size_t FirstChange(size_t n, Pred pred) {
  if (n <= 1) return n;
  const bool at0 = pred(0);
  size_t lo = 1, hi = n;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (pred(mid) != at0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}
}  // namespace

EllipseRingView::EllipseRingView(int32_t a, int32_t b, size_t walk_below) : a_(a), b_(b) {
  // No quadrant has more than a + b + 1 points.
  if (a >= 0 && b >= 0 && 4 * (int64_t{a} + b + 1) <= static_cast<int64_t>(walk_below)) {
    walked_ = EllipseRing(a, b);
    size_ = walked_.size();
    return;
  }
  Locate();
}

void EllipseRingView::Locate() {
  const int32_t a = a_, b = b_;
  if (a < 0 || b < 0) {
    kind_ = 3;
    return;
  }
  if (b == 0) {
    kind_ = 1;
    size_ = static_cast<size_t>(2 * int64_t{a} + 1);
    pieces_.push_back({0, size_, 0, 1, 1, 1});
    return;
  }
  if (a == 0) {
    kind_ = 2;
    const auto rows = static_cast<size_t>(b);
    size_ = 2 * rows + 1;
    pieces_.push_back({0, 1, 0, 1, 1, 1});
    pieces_.push_back({1, rows, 0, 1, 1, 1});
    pieces_.push_back({1 + rows, rows, 0, 1, 1, 1});
    return;
  }
  a2_ = Wide{a} * a;
  b2_ = Wide{b} * b;
  // Up to column zp the curve falls by less than a row per column; from zp + 1
  // on by at least one, so the first part's row + column peaks at one of them.
  zp_ = LargestBelow(a2_ + b2_, a2_ * a2_);
  auto bound1 = [&](int64_t x) { return LeastOddRoot(a2_, 4 * a2_ * b2_ - 4 * b2_ * Wide{x} * x); };
  hmax_ = std::max(bound1(zp_) + zp_, bound1(zp_ + 1) + zp_ + 1);
  // The first part lasts while 2 b^2 (x + 1) < a^2 (2 y - 1), which only ever
  // turns false once.
  int64_t lo = 0, hi = a;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (b2_ * 2 * (mid + 1) < a2_ * (2 * Wide{RowAt(mid)} - 1)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  xs_ = lo;
  ys_ = RowAt(xs_);
  top_ = ys_ >= 1 ? LeastOddRoot(b2_, 4 * a2_ * b2_ - 4 * a2_ * Wide{ys_ - 1} * (ys_ - 1)) + ys_ - 1
                  : 0;
  x0_ = ys_ == 0 ? xs_ : ColumnAt(0);
  qn_ = xs_ + ys_ + 1 + (a - x0_);
  const auto qn = static_cast<size_t>(qn_);
  // Points on an axis belong to the quadrant before it: the column x = 0 is a
  // first stretch of the quadrant, the row y = 0 a last one.
  const auto k0 = static_cast<int64_t>(
      FirstChange(qn, [&](size_t i) { return Quadrant(static_cast<int64_t>(i)).dx > 0; }));
  const int64_t k0_ = Quadrant(0).dx > 0 ? 0 : k0;
  const auto k1 = static_cast<int64_t>(
      FirstChange(qn, [&](size_t i) { return Quadrant(static_cast<int64_t>(i)).dy == 0; }));
  const int64_t k1_ = Quadrant(0).dy == 0 ? 0 : k1;
  auto add = [&](int64_t count, int64_t q0, int step, int sx, int sy) {
    if (count <= 0) return;
    pieces_.push_back({size_, static_cast<size_t>(count), q0, step, sx, sy});
    size_ += static_cast<size_t>(count);
  };
  add(qn_, qn_ - 1, -1, 1, -1);
  add(qn_ - k0_, k0_, 1, -1, -1);
  add(k1_, k1_ - 1, -1, -1, 1);
  add(k1_ - k0_, k0_, 1, 1, 1);
}

int64_t EllipseRingView::RowAt(int64_t x) const {
  if (x > zp_) return hmax_ - x;
  return LeastOddRoot(a2_, 4 * a2_ * b2_ - 4 * b2_ * Wide{x} * x);
}

int64_t EllipseRingView::ColumnAt(int64_t y) const {
  const int64_t bound = LeastOddRoot(b2_, 4 * a2_ * b2_ - 4 * a2_ * Wide{y} * y);
  return std::min({xs_ + ys_ - y, top_ - y, bound});
}

RingPoint EllipseRingView::Quadrant(int64_t i) const {
  if (i < xs_) return {static_cast<int32_t>(i), static_cast<int32_t>(RowAt(i))};
  if (i == xs_) return {static_cast<int32_t>(xs_), static_cast<int32_t>(ys_)};
  if (i <= xs_ + ys_) {
    const int64_t y = ys_ - (i - xs_);
    return {static_cast<int32_t>(ColumnAt(y)), static_cast<int32_t>(y)};
  }
  return {static_cast<int32_t>(x0_ + (i - xs_ - ys_)), 0};
}

RingPoint EllipseRingView::PieceAt(const Piece& p, size_t j) const {
  const auto i = static_cast<int64_t>(p.start + j);
  if (kind_ == 1) return {static_cast<int32_t>(a_ - i), 0};
  if (kind_ == 2) {
    if (i == 0) return {0, 0};
    if (i <= b_) return {0, static_cast<int32_t>(-i)};
    return {0, static_cast<int32_t>(2 * int64_t{b_} + 1 - i)};
  }
  const RingPoint q = Quadrant(p.q0 + p.step * static_cast<int64_t>(j));
  return {p.sx * q.dx, p.sy * q.dy};
}

RingPoint EllipseRingView::Find(size_t i) const {
  for (const Piece& p : pieces_) {
    if (i < p.start + p.count) return PieceAt(p, i - p.start);
  }
  return {0, 0};
}

std::vector<EllipseRingView::Run> EllipseRingView::Runs(int64_t x0, int64_t y0, int64_t x1,
                                                        int64_t y1) const {
  std::vector<Run> runs;
  if (size_ == 0) return runs;
  // A ring wholly in the box is one run.
  if (x0 <= -int64_t{a_} && x1 >= a_ && y0 <= -int64_t{b_} && y1 >= b_) {
    runs.push_back({0, size_ - 1, true});
    return runs;
  }
  if (!walked_.empty()) {
    // A walked ring is small: one pass, a run ending wherever the side of the
    // box a point lies on changes.
    auto side = [&](const RingPoint& p) {
      return (p.dx < x0 ? 0 : p.dx > x1 ? 2 : 1) * 3 + (p.dy < y0 ? 0 : p.dy > y1 ? 2 : 1);
    };
    size_t from = 0;
    for (size_t i = 1; i <= walked_.size(); ++i) {
      if (i < walked_.size() && side(walked_[i]) == side(walked_[from])) continue;
      runs.push_back({from, i - 1, side(walked_[from]) == 4});
      from = i;
    }
    return runs;
  }
  for (const Piece& p : pieces_) {
    // Within a piece both offsets only rise or only fall, so each edge of the
    // box is passed at most once.
    auto at = [&](size_t j) { return PieceAt(p, j); };
    std::vector<size_t> cuts = {0, p.count};
    cuts.push_back(FirstChange(p.count, [&](size_t j) { return at(j).dx < x0; }));
    cuts.push_back(FirstChange(p.count, [&](size_t j) { return at(j).dx > x1; }));
    cuts.push_back(FirstChange(p.count, [&](size_t j) { return at(j).dy < y0; }));
    cuts.push_back(FirstChange(p.count, [&](size_t j) { return at(j).dy > y1; }));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const RingPoint q = at(cuts[k]);
      const bool inside = q.dx >= x0 && q.dx <= x1 && q.dy >= y0 && q.dy <= y1;
      runs.push_back({p.start + cuts[k], p.start + cuts[k + 1] - 1, inside});
    }
  }
  return runs;
}

namespace {
// The farthest row and column of a box from the centre; false for an empty box.
bool FarthestOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t& rows, int64_t& columns) {
  if (x0 > x1 || y0 > y1) return false;
  rows = std::max(std::abs(y0), std::abs(y1));
  columns = std::max(std::abs(x0), std::abs(x1));
  return true;
}
}  // namespace

// The quadrant walk moves a column at most from one row to the next, so no
// point of row y lies nearer the axis than the widest point of row y + 1; and
// rows nearer the centre lie wider still. A row's widest point lies less than
// two columns inside the curve (the tests measure it), so a box well inside the
// curve at row y + 1 holds no point of the ring.
bool WellWithinEllipse(int32_t a, int32_t b, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  int64_t rows = 0, columns = 0;
  if (a <= 0 || b <= 0 || !FarthestOf(x0, y0, x1, y1, rows, columns) || rows >= b) return false;
  const long double fall = static_cast<long double>(rows + 1) / static_cast<long double>(b);
  const long double curve = static_cast<long double>(a) * std::sqrt(1.0L - fall * fall);
  return static_cast<long double>(columns) + kCurveMargin < curve;
}

bool EllipseRingView::Encloses(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  if (kind_ != 0 || !walked_.empty()) return false;
  if (WellWithinEllipse(a_, b_, x0, y0, x1, y1)) return true;
  int64_t rows = 0, columns = 0;
  if (!FarthestOf(x0, y0, x1, y1, rows, columns) || rows >= b_) return false;
  return columns < RowHalf(static_cast<int32_t>(rows + 1));
}

std::vector<int32_t> EllipseRingView::RowHalves(int32_t from, int32_t to) const {
  std::vector<int32_t> halves(static_cast<size_t>(std::max(0, to - from + 1)), -1);
  if (!walked_.empty()) {
    const std::vector<int32_t> all = EllipseRowHalves(walked_, b_);
    for (int32_t dy = std::max(from, -b_); dy <= std::min(to, b_); ++dy) {
      halves[static_cast<size_t>(dy - from)] = all[static_cast<size_t>(dy + b_)];
    }
    return halves;
  }
  for (int32_t dy = from; dy <= to; ++dy) halves[static_cast<size_t>(dy - from)] = RowHalf(dy);
  return halves;
}

int32_t EllipseRingView::RowHalf(int32_t dy) const {
  if (kind_ == 1) return dy == 0 ? a_ : -1;
  if (kind_ == 2) return 0;
  if (kind_ == 3) return -1;
  const int64_t row = std::abs(int64_t{dy});
  // The quadrant's rows only fall: the last point at or above the row is the
  // row's rightmost.
  int64_t lo = 0, hi = qn_ - 1;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (Quadrant(mid).dy >= row) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return Quadrant(lo).dx;
}

}  // namespace gfx::detail
