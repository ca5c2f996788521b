// Filled polygons.
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/raster/polygon_spans.h"

namespace gfx {

void FillPoly(std::span<const Point> points) {
  detail::RequireGraphics();
  if (points.empty()) return;
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  std::vector<detail::Vertex> vertices;
  vertices.reserve(points.size());
  for (const Point& p : points) vertices.push_back({ox + p.x, oy + p.y});
  const detail::ClipRect clip = detail::CurrentClip();
  const detail::SpanFiller fill;
  detail::PolygonSpans(vertices, clip.y0, clip.y1,
                       [&](int32_t y, int32_t xa, int32_t xb) { fill.Fill(y, xa, xb); });
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const detail::Vertex& a = vertices[i];
    const detail::Vertex& b = vertices[(i + 1) % vertices.size()];
    detail::StyledLine(out, a.x, a.y, b.x, b.y);
  }
  out.Finish();
  detail::MarkFrameChanged();
}

}  // namespace gfx
