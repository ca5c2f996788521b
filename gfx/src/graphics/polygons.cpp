// Filled polygons and flood fills.
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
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

void FloodFill(int16_t x, int16_t y, uint32_t border) {
  detail::RequireGraphics();
  const detail::ClipRect clip = detail::CurrentClip();
  if (clip.Empty()) return;
  // Kept from fill to fill, so that a small fill costs only its own rows.
  static detail::FloodScratch scratch;
  // Each span is filled as it comes: the search has read its pixels by then, so
  // a fill that leaves any colour, even the border's, changes nothing it finds.
  const detail::SpanFiller fill;
  const int32_t sx = detail::OriginX() + x, sy = detail::OriginY() + y;
  if (const uint32_t* rgb = detail::ActiveRgbPixels()) {
    // An RGB frame's region is searched in a picture of the clip with the
    // border's pixels marked 1, the rest 0.
    const uint32_t edge = detail::RgbPixelOf(detail::KeptColour(border));
    const auto w = static_cast<size_t>(clip.x1 - clip.x0 + 1);
    const auto stride = static_cast<size_t>(detail::FrameWidth());
    std::vector<uint8_t> marks(w * static_cast<size_t>(clip.y1 - clip.y0 + 1));
    for (int32_t r = clip.y0; r <= clip.y1; ++r) {
      const uint32_t* row = rgb + static_cast<size_t>(r) * stride + static_cast<size_t>(clip.x0);
      uint8_t* out = &marks[static_cast<size_t>(r - clip.y0) * w];
      for (size_t i = 0; i < w; ++i) out[i] = row[i] == edge ? 1 : 0;
    }
    const detail::FloodArea area{marks.data(), w, 0, 0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    detail::FloodSpans(area, sx - clip.x0, sy - clip.y0, 1, scratch,
                       [&](int32_t row, int32_t xa, int32_t xb) {
                         fill.Fill(row + clip.y0, xa + clip.x0, xb + clip.x0);
                       });
  } else {
    const detail::FloodArea area{detail::ActivePixels(),
                                 static_cast<size_t>(detail::FrameWidth()),
                                 clip.x0,
                                 clip.y0,
                                 clip.x1,
                                 clip.y1};
    detail::FloodSpans(area, sx, sy, static_cast<uint8_t>(detail::KeptColour(border)), scratch,
                       [&](int32_t row, int32_t xa, int32_t xb) { fill.Fill(row, xa, xb); });
  }
  detail::MarkFrameChanged();
}

}  // namespace gfx
