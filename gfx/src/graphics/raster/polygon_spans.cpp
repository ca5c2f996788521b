// A scan-line fill: per row, the crossings of the edges that span the row's
// centre line, sorted, taken in pairs. The edges that span the row are kept in
// the order of their crossings; from one row to the next that order changes
// only where edges start or cross, so an insertion sort restores it in about
// one pass, and a row whose order held needs none.
#include "graphics/raster/polygon_spans.h"

#include <algorithm>

namespace gfx::detail {
namespace {
__extension__ using Wide = __int128;

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
Wide CeilDiv(Wide n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d - 1) / d : -(-n / d);
}
}  // namespace

PolygonRows::PolygonRows(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max) {
  const size_t n = vertices.size();
  if (n < 3) return;
  pending_.reserve(n);
  int32_t top = vertices[0].y, bottom = vertices[0].y;
  for (size_t i = 0; i < n; ++i) {
    const Vertex& a = vertices[i];
    const Vertex& b = vertices[(i + 1) % n];
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;  // horizontal edges cross no centre line
    // An edge that spans no row asked for changes no crossing of one.
    const int32_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (y1 <= y_min || y0 > y_max) continue;
    if (a.y < b.y) {
      pending_.push_back({a.x, a.y, b.x, b.y});
    } else {
      pending_.push_back({b.x, b.y, a.x, a.y});
    }
  }
  std::sort(pending_.begin(), pending_.end(),
            [](const Pending& l, const Pending& r) { return l.y0 < r.y0; });
  // The arrays padded to whole groups of eight, for steps of several edges.
  const size_t cap = (pending_.size() + 7) / 8 * 8;
  arrays_.assign(6 * cap, 0);
  int64_t* at = arrays_.data();
  edges_ = {at, at + cap, at + 2 * cap, at + 3 * cap, at + 4 * cap, at + 5 * cap, 0};
  // No edge spans the bottom vertex's row.
  y_ = std::max(y_min, top);
  last_ = std::min<int64_t>(y_max, int64_t{bottom} - 1);
}

int64_t PolygonRows::Turn() {
  size_t kept = 0;
  int64_t turn = last_ + 1;
  for (size_t i = 0; i < edges_.n; ++i) {
    Edge e = Get(i);
    if (e.y1 <= y_) continue;
    const int64_t r = e.r - e.step_r;
    const int64_t borrow = r >> 63;
    e.r = r + (borrow & e.den);
    e.cross += e.step_q - borrow;
    turn = std::min(turn, e.y1);
    Set(kept++, e);
  }
  edges_.n = kept;
  // 2 x0 + q with q = ceil(n / den) for n = dx (2 (y - y0) + 1), and r = q den - n:
  // n needs more than 64 bits for an edge that is both wide and long, q and r
  // do not (|q| <= 2 |dx| + 1, 0 <= r < den).
  while (next_ < pending_.size() && pending_[next_].y0 <= y_) {
    const Pending& p = pending_[next_++];
    const int64_t den = int64_t{p.y1} - p.y0, dx = int64_t{p.x1} - p.x0;
    const Wide num = Wide{dx} * (2 * (y_ - p.y0) + 1);
    const Wide q = CeilDiv(num, den);
    const int64_t step_q = FloorDiv(2 * dx, den);
    Set(edges_.n++,
        {2 * int64_t{p.x0} + static_cast<int64_t>(q), static_cast<int64_t>(q * den - num), step_q,
         2 * dx - step_q * den, den, p.y1});
    turn = std::min<int64_t>(turn, p.y1);
  }
  if (next_ < pending_.size()) turn = std::min<int64_t>(turn, pending_[next_].y0);
  Sort();
  return turn;
}

void PolygonRows::Sort() {
  // Outlines that zigzag reorder most crossings at every row; past a few moves
  // per edge a full sort is cheaper. Runs depend only on the sorted crossings.
  const size_t n = edges_.n;
  const int64_t* const cross = edges_.cross;
  const size_t budget = 4 * n + 16;
  size_t moves = 0;
  for (size_t i = 1; i < n && moves <= budget; ++i) {
    if (cross[i - 1] <= cross[i]) continue;
    const Edge e = Get(i);
    size_t j = i;
    for (; j > 0 && cross[j - 1] > e.cross && ++moves <= budget; --j) Set(j, Get(j - 1));
    Set(j, e);
  }
  if (moves > budget) {
    // Sorted whole as records, in room kept from row to row: a zigzag of many
    // edges comes here at every row.
    if (sorting_.size() < n) sorting_.resize(n);
    for (size_t i = 0; i < n; ++i) sorting_[i] = Get(i);
    std::sort(sorting_.begin(), sorting_.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Edge& l, const Edge& r) { return l.cross < r.cross; });
    for (size_t i = 0; i < n; ++i) Set(i, sorting_[i]);
  }
}

}  // namespace gfx::detail
