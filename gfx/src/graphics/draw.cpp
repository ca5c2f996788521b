// Bars, outlines and pixels on the frame buffer, clipped to the screen.
#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/framebuffer.h"
#include "gfx/graph.h"
#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"
#include "program/trace.h"

namespace gfx {
namespace {
using detail::Frame;
using detail::kHeight;
using detail::kWidth;

struct Span {
  int lo, hi;  // inclusive; empty when lo > hi
};

Span ClipSpan(int a, int b, int limit) {
  if (a > b) std::swap(a, b);
  return {std::max(a, 0), std::min(b, limit - 1)};
}

void FillRow(int y, int x0, int x1, uint8_t color) {
  std::memset(&Frame()[static_cast<size_t>(y) * kWidth + x0], color,
              static_cast<size_t>(x1 - x0 + 1));
}

void HLine(int y, int xa, int xb, uint8_t color) {
  if (y < 0 || y >= kHeight) return;
  Span x = ClipSpan(xa, xb, kWidth);
  if (x.lo <= x.hi) FillRow(y, x.lo, x.hi, color);
}

void VLine(int x, int ya, int yb, uint8_t color) {
  if (x < 0 || x >= kWidth) return;
  Span y = ClipSpan(ya, yb, kHeight);
  for (int row = y.lo; row <= y.hi; ++row) Frame()[static_cast<size_t>(row) * kWidth + x] = color;
}
}  // namespace

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Bar", {x1, y1, x2, y2});
  Span xs = ClipSpan(x1, x2, kWidth);
  Span ys = ClipSpan(y1, y2, kHeight);
  if (xs.lo > xs.hi || ys.lo > ys.hi) return;
  const detail::GraphState& g = detail::Graph();
  const detail::Pattern& bits = detail::FillPatternBits(g.fill_pattern);
  // One word of 8 pixels per pattern row, already in the phase of the bar's left edge.
  std::array<uint64_t, 8> words;
  for (size_t r = 0; r < 8; ++r) {
    words[r] = detail::RotatePixels(detail::kBitsToPixels[bits[r]] * g.fill_color,
                                    static_cast<unsigned>(xs.lo));
  }
  const auto width = static_cast<size_t>(xs.hi - xs.lo + 1);
  uint8_t* row = &Frame()[static_cast<size_t>(ys.lo) * kWidth + static_cast<size_t>(xs.lo)];
  for (int y = ys.lo; y <= ys.hi; ++y, row += kWidth) {
    detail::FillPixels(row, width, words[static_cast<size_t>(y & 7)]);
  }
  detail::MarkFrameChanged();
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Rectangle", {x1, y1, x2, y2});
  uint8_t c = detail::Graph().color;
  HLine(y1, x1, x2, c);
  HLine(y2, x1, x2, c);
  VLine(x1, y1, y2, c);
  VLine(x2, y1, y2, c);
  detail::MarkFrameChanged();
}

void PutPixel(int16_t x, int16_t y, uint16_t color) {
  detail::RequireGraphics();
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  Frame()[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
      static_cast<uint8_t>(color & 0x0F);
  detail::MarkFrameChanged();
}

uint8_t GetPixel(int16_t x, int16_t y) {
  detail::RequireGraphics();
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return Frame()[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

}  // namespace gfx
