// Bars, rectangles and pixels.
#include <algorithm>
#include <array>
#include <cstdint>

#include "console/call_trace.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/patterns.h"
#include "graphics/pixel_calls.h"
#include "graphics/pixel_words.h"

namespace gfx {
namespace {
// Fills a rectangle in screen coordinates with the current fill, clipped.
void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const detail::ClipRect clip = detail::CurrentClip();
  // Corners may come in either order: each axis is sorted, then cut to the clip. Bounds that end
  // up crossed, as they do with an empty clip, mean there is nothing to fill.
  const int32_t x0 = std::max(std::min(x1, x2), clip.x0), xe = std::min(std::max(x1, x2), clip.x1);
  const int32_t y0 = std::max(std::min(y1, y2), clip.y0), ye = std::min(std::max(y1, y2), clip.y1);
  if (x0 > xe || y0 > ye) return;
  // The path below stores one byte per pixel through PageRow, so an RGB frame takes its spans from
  // SpanFiller instead.
  if (detail::RgbFrame()) {
    const detail::SpanFiller fill;
    for (int32_t y = y0; y <= ye; ++y) fill.Fill(y, x0, xe);
    return;
  }
  const detail::GraphState& g = detail::Graph();
  const detail::Pattern& bits = detail::CurrentFillBits();
  // One word of 8 pixels per pattern row, already in the phase of the bar's left edge.
  std::array<uint64_t, 8> words;
  // Each row starts at x0, so one rotation per pattern row serves the whole bar. Rows are picked
  // by screen y (y = 10 uses pattern row 2), which lets the patterns of adjoining bars meet
  // without a seam.
  for (size_t r = 0; r < 8; ++r) {
    words[r] = detail::RotatePixels(detail::kBitsToPixels[bits[r]] * (g.fill_color & 0x0F),
                                    static_cast<unsigned>(x0));
  }
  const auto width = static_cast<size_t>(xe - x0 + 1);
  for (int32_t y = y0; y <= ye; ++y) {
    detail::FillPixels(detail::PageRow(y) + x0, width, words[static_cast<size_t>(y & 7)]);
  }
}

// Walks the four sides as a closed loop, each starting where the last one ended. Neighbouring
// sides share a corner, so the caller passes one writer for all four.
void Outline(detail::PixelWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  detail::StyledLine(out, x1, y1, x2, y1);
  detail::StyledLine(out, x2, y1, x2, y2);
  detail::StyledLine(out, x2, y2, x1, y2);
  detail::StyledLine(out, x1, y2, x1, y1);
}
}  // namespace

// Fills without an outline and does not consult the write mode, so the bar replaces what lies
// under it even in XOR mode.
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Bar", {x1, y1, x2, y2});
  // Kept in 32 bits so that adding the origin to a 16-bit coordinate cannot wrap.
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  FillRect(ox + x1, oy + y1, ox + x2, oy + y2);
  detail::MarkFrameChanged();
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Rectangle", {x1, y1, x2, y2});
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  Outline(out, ox + x1, oy + y1, ox + x2, oy + y2);
  // Flipped pixels reach the page only here, so this comes before the frame is marked as changed
  // rather than being left to the destructor.
  out.Finish();
  detail::MarkFrameChanged();
}

void Bar3D(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth, bool top_flag) {
  detail::RequireGraphics();
  const detail::GraphState& g = detail::Graph();
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  // Sorted first because the depth edges are drawn from the right and top sides, whichever way
  // round the caller gave the corners.
  const int32_t l = ox + std::min(left, right), r = ox + std::max(left, right);
  const int32_t t = oy + std::min(top, bottom), b = oy + std::max(top, bottom);
  // The fill goes first, or it would cover the front outline. In XOR mode the outline then flips
  // the pixels just filled.
  FillRect(l, t, r, b);
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  Outline(out, l, t, r, b);
  if (depth > 0) {
    // Drawn at 45 degrees as the monitor shows it.
    const int32_t dx = depth;
    // Bounded as every coordinate is: a steeper aspect would ask for a depth of
    // billions of rows, all of them far above any screen.
    const int32_t dy =
        static_cast<int32_t>(std::min<int64_t>(int64_t{depth} * g.xasp / g.yasp, INT16_MAX));
    // With xasp equal to yasp, a depth of 20 takes (100, 80) to (120, 60); with xasp half of yasp,
    // dy is 10 and it ends at (120, 70).
    detail::StyledLine(out, r, b, r + dx, b - dy);
    detail::StyledLine(out, r + dx, b - dy, r + dx, t - dy);
    // Without the flag the top stays open, and the slanted edge from (r, t) is left out too.
    if (top_flag) {
      detail::StyledLine(out, r + dx, t - dy, l + dx, t - dy);
      detail::StyledLine(out, l + dx, t - dy, l, t);
      detail::StyledLine(out, r, t, r + dx, t - dy);
    }
  }
  out.Finish();
  detail::MarkFrameChanged();
}

void PutPixel(int16_t x, int16_t y, uint32_t color) { detail::PutPixelInline(x, y, color); }

uint32_t GetPixel(int16_t x, int16_t y) { return detail::GetPixelInline(x, y); }

}  // namespace gfx
