// Filled polygons as row spans: a pure function, drawing happens elsewhere.
//
// The polygon is closed from the last vertex to the first and may be concave or
// cross itself; a pixel is inside by the even-odd rule applied at its centre
// (x + 1/2, y + 1/2), so polygons that share an edge never both take its pixels.
// Spans come out row by row, top to bottom, left to right, only for rows
// y_min..y_max, never overlapping. Nothing is read outside `vertices`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx::detail {

struct Vertex {
  int32_t x, y;
};

// The rows of a polygon one at a time, each with its runs of inside pixels; the
// scan keeps the edges that span the row, so a row costs what crosses it.
class PolygonRows {
 public:
  struct Run {
    int32_t first, last;  // inclusive, first <= last
  };

  PolygonRows(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max);
  // Moves to the next row; false once past the last.
  bool Next();
  int32_t Row() const { return y_; }
  // The row's runs, left to right.
  std::span<const Run> Runs() const { return runs_; }

 private:
  struct Pending {
    int32_t x0, y0, x1, y1;  // y0 < y1
  };
  // An edge spanning rows y0 .. y1 - 1, with twice its crossing of the current
  // row's centre line rounded up, stepped from row to row by a quotient and a
  // remainder.
  struct Edge {
    int64_t cross, r, step_q, step_r, den;
    int32_t y1;
  };

  std::vector<Pending> pending_;  // by y0
  size_t next_ = 0;
  std::vector<Edge> active_;  // in the order of their crossings
  std::vector<Run> runs_;
  int32_t y_ = 0, last_ = 0;
  bool started_ = false;
};

// Calls emit(y, x_first, x_last) for every run of inside pixels of a row.
template <typename Emit>
void PolygonSpans(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max, Emit&& emit) {
  PolygonRows rows(vertices, y_min, y_max);
  while (rows.Next()) {
    for (const PolygonRows::Run& run : rows.Runs()) emit(rows.Row(), run.first, run.last);
  }
}

}  // namespace gfx::detail
