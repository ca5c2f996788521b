// Filled polygons as row spans: a pure function, drawing happens elsewhere.
//
// The polygon is closed from the last vertex to the first and may be concave or
// cross itself; a pixel is inside by the even-odd rule applied at its centre
// (x + 1/2, y + 1/2), so polygons that share an edge never both take its pixels.
// Spans come out row by row, top to bottom, left to right, only for rows
// y_min..y_max, never overlapping. Nothing is read outside `vertices`; any
// 32-bit coordinates are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx::detail {

struct Vertex {
  int32_t x, y;
};

// The rows of a polygon one at a time: the scan keeps the edges that span the
// row in the order of their crossings, so a row costs what crosses it. The
// per-row step is inline so that a caller's span filler inlines into it; what
// happens only where edges start or cross is not.
class PolygonRows {
 public:
  PolygonRows(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max);

  // Calls emit(y, x_first, x_last) for every run of inside pixels, row by row.
  template <typename Emit>
  void Scan(Emit&& emit);

 private:
  struct Pending {
    int32_t x0, y0, x1, y1;  // y0 < y1
  };
  // An edge spanning rows y0 .. y1 - 1, with twice its crossing of the current
  // row's centre line rounded up, stepped from row to row by a quotient and a
  // remainder (0 <= r < den).
  struct Edge {
    int64_t cross, r, step_q, step_r, den;
    int32_t y1;
  };

  // Moves the active edges on to the next row and tells whether they are
  // still in order; no edge ends or starts there.
  bool Step();
  // Moves the active edges on to row y_, drops those that end before it and
  // brings in those that start at it, in order; returns the first row after
  // y_ where an edge ends or starts (past the last row when none does).
  int64_t Turn();
  // Puts the active edges in the order of their crossings.
  void Sort();

  std::vector<Pending> pending_;  // by y0
  size_t next_ = 0;
  std::vector<Edge> active_;  // in the order of their crossings
  // Rows in 64 bits: the last may be the largest 32-bit one.
  int64_t y_ = 0, last_ = -1;
};

inline bool PolygonRows::Step() {
  Edge* const a = active_.data();
  const size_t n = active_.size();
  int64_t before = INT64_MIN;
  bool sorted = true;
  for (size_t i = 0; i < n; ++i) {
    Edge& e = a[i];
    // Without a branch: whether the remainder borrows is close to random.
    const int64_t r = e.r - e.step_r;
    const int64_t borrow = r >> 63;  // -1 when it does
    e.r = r + (borrow & e.den);
    e.cross += e.step_q - borrow;
    sorted &= before <= e.cross;
    before = e.cross;
  }
  return sorted;
}

template <typename Emit>
void PolygonRows::Scan(Emit&& emit) {
  // The row's centre line is y + 1/2: an edge spans it when y0 <= y < y1. The
  // set of edges changes only at the rows where one starts or ends; between
  // them each row only steps the edges on.
  int64_t turn = y_;
  for (; y_ <= last_; ++y_) {
    const auto y = static_cast<int32_t>(y_);
    if (y_ == turn) {
      turn = Turn();
    } else if (!Step()) {
      Sort();
    }
    // A centre 2x + 1 (odd) is at or past a crossing exactly when it is at or
    // past twice the crossing rounded up: pixels whose centre lies in [cross_i,
    // cross_i+1) run from ceil((c - 1) / 2) to floor((c - 2) / 2), by shifts.
    const Edge* const a = active_.data();
    const size_t n = active_.size();
    for (size_t i = 0; i + 1 < n; i += 2) {
      const int64_t from = a[i].cross >> 1;
      const int64_t to = (a[i + 1].cross >> 1) - 1;
      if (from <= to) emit(y, static_cast<int32_t>(from), static_cast<int32_t>(to));
    }
  }
}

// Calls emit(y, x_first, x_last) for every run of inside pixels of a row.
template <typename Emit>
void PolygonSpans(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max, Emit&& emit) {
  PolygonRows rows(vertices, y_min, y_max);
  rows.Scan(emit);
}

}  // namespace gfx::detail
