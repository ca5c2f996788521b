// Filled polygons and flood fills.
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/raster/flood_spans.h"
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

void FloodFill(int16_t x, int16_t y, uint16_t border) {
  detail::RequireGraphics();
  const detail::ClipRect clip = detail::CurrentClip();
  if (clip.Empty()) return;
  // Kept from fill to fill, so that a small fill costs only its own rows.
  static detail::FloodScratch scratch;
  const detail::FloodArea area{
      detail::ActivePage().data(), detail::kWidth, clip.x0, clip.y0, clip.x1, clip.y1};
  // Each span is filled as it comes: the search has read its pixels by then, so
  // a fill that leaves any colour, even the border's, changes nothing it finds.
  const detail::SpanFiller fill;
  detail::FloodSpans(area, detail::OriginX() + x, detail::OriginY() + y,
                     static_cast<uint8_t>(border & 0x0F), scratch,
                     [&](int32_t row, int32_t xa, int32_t xb) { fill.Fill(row, xa, xb); });
  detail::MarkFrameChanged();
}

}  // namespace gfx
