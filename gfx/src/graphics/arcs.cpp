// Circles, arcs, ellipses and the filled wedges and ellipses.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/raster/ellipse_raster.h"
#include "graphics/raster/polygon_spans.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace {
using detail::RingPoint;

// The vertical radius of a circle of radius r on this mode's pixels. An aspect
// ratio far from 1 could ask for billions of rows; no radius beyond 65535 rows
// differs on the screen.
int32_t AspectRadius(uint16_t r) {
  const detail::GraphState& g = detail::Graph();
  return static_cast<int32_t>(
      std::min<int64_t>((int64_t{r} * g.xasp + g.yasp / 2) / g.yasp, 65535));
}

// Draws ring points around the screen point (cx, cy) in the drawing colour and
// line thickness; a thick point is widened across the curve.
void DrawCurve(const std::vector<RingPoint>& points, int32_t cx, int32_t cy) {
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, false);
  const bool thick = g.line.thickness == kThickWidth;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const RingPoint& p = points[i];
    out.Put(cx + p.dx, cy + p.dy);
    if (!thick) continue;
    const RingPoint& a = points[i == 0 ? 0 : i - 1];
    const RingPoint& b = points[i + 1 < n ? i + 1 : n - 1];
    if (std::abs(b.dx - a.dx) >= std::abs(b.dy - a.dy)) {
      out.Put(cx + p.dx, cy + p.dy - 1);
      out.Put(cx + p.dx, cy + p.dy + 1);
    } else {
      out.Put(cx + p.dx - 1, cy + p.dy);
      out.Put(cx + p.dx + 1, cy + p.dy);
    }
  }
}

void NoteArc(int16_t x, int16_t y, const std::vector<RingPoint>& arc) {
  detail::ArcEnds& e = detail::Graph().arc;
  e = {x, y, x, y, x, y};
  if (arc.empty()) return;
  e.xstart = detail::Wrap16(x + arc.front().dx);
  e.ystart = detail::Wrap16(y + arc.front().dy);
  e.xend = detail::Wrap16(x + arc.back().dx);
  e.yend = detail::Wrap16(y + arc.back().dy);
}

void DrawArc(int16_t x, int16_t y, int start, int end, int32_t xr, int32_t yr) {
  const auto ring = detail::EllipseRing(xr, yr);
  const auto arc = detail::ArcPoints(ring, xr, yr, start, end);
  NoteArc(x, y, arc);
  DrawCurve(arc, detail::OriginX() + x, detail::OriginY() + y);
  detail::MarkFrameChanged();
}

// A wedge: filled from the centre through the arc, then outlined.
void DrawWedge(int16_t x, int16_t y, int start, int end, int32_t xr, int32_t yr) {
  const auto ring = detail::EllipseRing(xr, yr);
  const auto arc = detail::ArcPoints(ring, xr, yr, start, end);
  NoteArc(x, y, arc);
  const int32_t cx = detail::OriginX() + x, cy = detail::OriginY() + y;
  const bool whole = end - start >= 360 || start - end >= 360;
  std::vector<detail::Vertex> outline;
  outline.reserve(arc.size() + 1);
  if (!whole) outline.push_back({cx, cy});
  for (const RingPoint& p : arc) outline.push_back({cx + p.dx, cy + p.dy});
  const detail::ClipRect clip = detail::CurrentClip();
  const detail::SpanFiller fill;
  detail::PolygonSpans(outline, clip.y0, clip.y1,
                       [&](int32_t row, int32_t xa, int32_t xb) { fill.Fill(row, xa, xb); });
  DrawCurve(arc, cx, cy);
  if (!arc.empty()) {
    const detail::GraphState& g = detail::Graph();
    detail::PixelWriter out(g.color, false);
    detail::PatternLine(out, cx, cy, cx + arc.front().dx, cy + arc.front().dy, 0xFFFF);
    if (!whole) detail::PatternLine(out, cx, cy, cx + arc.back().dx, cy + arc.back().dy, 0xFFFF);
  }
  detail::MarkFrameChanged();
}
}  // namespace

void Circle(int16_t x, int16_t y, uint16_t radius) {
  detail::RequireGraphics();
  const int32_t yr = AspectRadius(radius);
  DrawCurve(detail::EllipseRing(radius, yr), detail::OriginX() + x, detail::OriginY() + y);
  detail::MarkFrameChanged();
}

void Arc(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius) {
  detail::RequireGraphics();
  DrawArc(x, y, start, end, radius, AspectRadius(radius));
}

void Ellipse(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  DrawArc(x, y, start, end, xr, yr);
}

void FillEllipse(int16_t x, int16_t y, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  const auto ring = detail::EllipseRing(xr, yr);
  const auto half = detail::EllipseRowHalves(ring, yr);
  const int32_t cx = detail::OriginX() + x, cy = detail::OriginY() + y;
  const detail::SpanFiller fill;
  for (int32_t dy = -int32_t{yr}; dy <= yr; ++dy) {
    const int32_t h = half[static_cast<size_t>(dy + yr)];
    if (h >= 0) fill.Fill(cy + dy, cx - h, cx + h);
  }
  DrawCurve(ring, cx, cy);
  detail::MarkFrameChanged();
}

void PieSlice(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius) {
  detail::RequireGraphics();
  DrawWedge(x, y, start, end, radius, AspectRadius(radius));
}

void Sector(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr, uint16_t yr) {
  detail::RequireGraphics();
  DrawWedge(x, y, start, end, xr, yr);
}

ArcCoords GetArcCoords() {
  detail::RequireGraphics();
  const detail::ArcEnds& e = detail::Graph().arc;
  return {e.x, e.y, e.xstart, e.ystart, e.xend, e.yend};
}

}  // namespace gfx
