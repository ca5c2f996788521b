// A scan-line fill: per row, the crossings of the edges that span the row's
// centre line, sorted, taken in pairs. The edges that span the row are kept in
// the order of their crossings; from one row to the next that order changes
// only where edges cross, so an insertion sort restores it in about one pass.
#include "graphics/raster/polygon_spans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx::detail {
namespace {
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }
}  // namespace

void PolygonSpans(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                  const std::function<void(int32_t, int32_t, int32_t)>& emit) {
  const size_t n = vertices.size();
  if (n < 3) return;
  // An edge that spans rows y0 .. y1 - 1, and twice its crossing with the
  // current row's centre line, rounded up: 2 x0 + q, where q = ceil(n / den) for
  // n = dx (2 (y - y0) + 1) and r = q den - n, stepped from row to row.
  struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int64_t den = 0, step_q = 0, step_r = 0, q = 0, r = 0;
    int64_t cross = 0;  // 2 x0 + q, twice the crossing rounded up
    void Start(int64_t y) {
      den = y1 - y0;
      const int64_t dx = x1 - x0;
      const int64_t n = dx * (2 * (y - y0) + 1);
      q = CeilDiv(n, den);
      r = q * den - n;
      step_q = FloorDiv(2 * dx, den);
      step_r = 2 * dx - step_q * den;
      cross = 2 * x0 + q;
    }
    void Step() {
      // Without a branch: whether the remainder borrows is close to random.
      const int64_t borrow = step_r > r ? 1 : 0;
      q += step_q + borrow;
      r += borrow * den - step_r;
      cross = 2 * x0 + q;
    }
  };
  std::vector<Edge> edges;
  edges.reserve(n);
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
      edges.push_back({a.x, a.y, b.x, b.y});
    } else {
      edges.push_back({b.x, b.y, a.x, a.y});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  std::vector<Edge*> active;
  active.reserve(edges.size());
  size_t next = 0;
  const int32_t first = std::max(y_min, top), last = std::min(y_max, bottom);
  for (int32_t y = first; y <= last; ++y) {
    // The row's centre line is y + 1/2: an edge spans it when y0 <= y < y1.
    while (next < edges.size() && edges[next].y0 <= y) {
      edges[next].Start(y);
      active.push_back(&edges[next++]);
    }
    std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
    // Outlines that zigzag reorder most crossings at every row; past a few moves
    // per edge a full sort is cheaper. Spans depend only on the sorted crossings.
    const size_t budget = 4 * active.size() + 16;
    size_t moves = 0;
    for (size_t i = 1; i < active.size() && moves <= budget; ++i) {
      Edge* const e = active[i];
      size_t j = i;
      for (; j > 0 && active[j - 1]->cross > e->cross && ++moves <= budget; --j) {
        active[j] = active[j - 1];
      }
      active[j] = e;
    }
    if (moves > budget) {
      std::sort(active.begin(), active.end(),
                [](const Edge* l, const Edge* r) { return l->cross < r->cross; });
    }
    // A centre 2x + 1 (odd) is at or past a crossing exactly when it is at or
    // past twice the crossing rounded up.
    for (size_t i = 0; i + 1 < active.size(); i += 2) {
      // Pixels whose centre 2x + 1 lies in [cross_i, cross_i+1).
      // ceil((c - 1) / 2) and floor((c - 2) / 2), by arithmetic shifts.
      const int64_t from = active[i]->cross >> 1;
      const int64_t to = (active[i + 1]->cross >> 1) - 1;
      if (from <= to) emit(y, static_cast<int32_t>(from), static_cast<int32_t>(to));
    }
    for (Edge* e : active) e->Step();
  }
}

}  // namespace gfx::detail
