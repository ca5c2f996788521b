// Lines, polylines and the line settings.
#include "graphics/lines.h"

#include <cstdlib>
#include <vector>

#include "console/call_trace.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/graph_state.h"
#include "graphics/raster/line_raster.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace detail {
namespace {
// The 16-bit patterns of the predefined styles, bit 15 drawn first.
constexpr uint16_t kStylePatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

}  // namespace

uint16_t LinePattern() {
  const LineState& l = Graph().line;
  return l.style == kUserBitLine ? l.pattern : kStylePatterns[l.style];
}

void PatternLine(PixelWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint16_t pattern) {
  const bool thick = Graph().line.thickness == kThickWidth;
  const ClipRect clip = out.Clip();
  if (pattern == 0xFFFF && !thick) {
    // A solid thin line: every pixel is Put, so inside the clip each one is a
    // single store, in whichever order.
    if (uint8_t* page = out.UnclippedPage(x1, y1, x2, y2)) {
      StoreLine(page, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, out.Color());
    } else if (uint32_t* rgb = out.UnclippedRgbPage(x1, y1, x2, y2)) {
      StoreLine(rgb, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, out.RgbColor());
    } else if (uint8_t* store = out.StorePage()) {
      StoreLineIn(store, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, clip.x0,
                  clip.y0, clip.x1, clip.y1, out.Color());
    } else if (uint32_t* rgb_store = out.RgbStorePage()) {
      StoreLineIn(rgb_store, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, clip.x0,
                  clip.y0, clip.x1, clip.y1, out.RgbColor());
    } else {
      WalkLineIn(x1, y1, x2, y2, clip.x0, clip.y0, clip.x1, clip.y1,
                 [&](int32_t x, int32_t y, int64_t) { out.Put(x, y); });
    }
    return;
  }
  const bool x_major = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  auto plot = [&](int32_t x, int32_t y, int64_t k) {
    const bool on = ((pattern >> (15 - (k & 15))) & 1) != 0;
    if (!on) return;
    out.Put(x, y);
    if (!thick) return;
    // Widened across the line's major direction.
    if (x_major) {
      out.Put(x, y - 1);
      out.Put(x, y + 1);
    } else {
      out.Put(x - 1, y);
      out.Put(x + 1, y);
    }
  };
  if (clip.Contains(x1, y1) && clip.Contains(x2, y2)) {
    int64_t k = 0;
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { plot(x, y, k++); });
    return;
  }
  // A thick pixel reaches one beyond the one walked.
  const int32_t reach = thick ? 1 : 0;
  WalkLineIn(x1, y1, x2, y2, clip.x0 - reach, clip.y0 - reach, clip.x1 + reach, clip.y1 + reach,
             plot);
}
}  // namespace detail

namespace {
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  detail::StyledLine(out, ox + x1, oy + y1, ox + x2, oy + y2);
  out.Finish();
  detail::MarkFrameChanged();
}
}  // namespace

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  if (style > kUserBitLine || (thickness != kNormWidth && thickness != kThickWidth)) {
    g.result = kGrError;
    return;
  }
  g.line = {style, style == kUserBitLine ? pattern : detail::kStylePatterns[style], thickness};
}

LineSettings GetLineSettings() {
  detail::RequireGraphics();
  const detail::LineState& l = detail::Graph().line;
  return {l.style, l.pattern, l.thickness};
}

void SetWriteMode(uint16_t mode) {
  detail::RequireGraphics();
  detail::Graph().write_mode = mode & 1;
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Line", {x1, y1, x2, y2});
  DrawLine(x1, y1, x2, y2);
}

void LineTo(int16_t x, int16_t y) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  DrawLine(g.cx, g.cy, x, y);
  g.cx = x;
  g.cy = y;
}

void LineRel(int16_t dx, int16_t dy) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  const int16_t x = detail::Wrap16(int32_t{g.cx} + dx);
  const int16_t y = detail::Wrap16(int32_t{g.cy} + dy);
  DrawLine(g.cx, g.cy, x, y);
  g.cx = x;
  g.cy = y;
}

void DrawPoly(std::span<const Point> points) {
  detail::RequireGraphics();
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    detail::StyledLine(out, ox + points[i].x, oy + points[i].y, ox + points[i + 1].x,
                       oy + points[i + 1].y);
  }
  if (points.size() == 1)
    detail::StyledLine(out, ox + points[0].x, oy + points[0].y, ox + points[0].x, oy + points[0].y);
  out.Finish();
  detail::MarkFrameChanged();
}

}  // namespace gfx
