// Filled polygons as row spans: a pure function, drawing happens elsewhere.
//
// The polygon is closed from the last vertex to the first and may be concave or
// cross itself; a pixel is inside by the even-odd rule applied at its centre
// (x + 1/2, y + 1/2), so polygons that share an edge never both take its pixels.
// Spans come out row by row, top to bottom, left to right, only for rows
// y_min..y_max, never overlapping. Nothing is read outside `vertices`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace gfx::detail {

struct Vertex {
  int32_t x, y;
};

// Calls emit(y, x_first, x_last) for every run of inside pixels of a row.
void PolygonSpans(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                  const std::function<void(int32_t, int32_t, int32_t)>& emit);

}  // namespace gfx::detail
