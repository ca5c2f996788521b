// Text in the built-in 8 x 8 font.
#include "graphics/fonts/font8x8.h"
#include "graphics/framebuffer.h"
#include "gfx/graph.h"
#include "graphics/graph_state.h"
#include "graphics/pixel_words.h"
#include "program/trace.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace {
constexpr int kCell = 8;

// A glyph wholly on the screen: one masked 8-pixel store per row.
void DrawGlyph(uint8_t* at, const uint8_t* glyph, uint64_t color_word) {
  for (int r = 0; r < kCell; ++r, at += detail::kWidth) {
    if (glyph[r] == 0) continue;
    const uint64_t mask = detail::kBitsToPixels[glyph[r]] * 0xFF;
    const uint64_t old = detail::LoadPixels8(at);
    detail::StorePixels8(at, (old & ~mask) | (color_word & mask));
  }
}

// A glyph cut by an edge of the screen, pixel by pixel.
void DrawClippedGlyph(int x, int y, const uint8_t* glyph, uint8_t color) {
  auto& frame = detail::Frame();
  for (int r = 0; r < kCell; ++r) {
    int py = y + r;
    if (py < 0 || py >= detail::kHeight || glyph[r] == 0) continue;
    for (int c = 0; c < kCell; ++c) {
      int px = x + c;
      if (px < 0 || px >= detail::kWidth || ((glyph[r] >> (7 - c)) & 1) == 0) continue;
      frame[static_cast<size_t>(py) * detail::kWidth + static_cast<size_t>(px)] = color;
    }
  }
}

void DrawText(int x, int y, std::string_view text) {
  const uint8_t color = detail::Graph().color;
  const uint64_t color_word = detail::kEachPixel * color;
  uint8_t* frame = detail::Frame().data();
  const bool rows_inside = y >= 0 && y + kCell <= detail::kHeight;
  for (unsigned char ch : text) {
    const uint8_t* glyph = detail::kFont8x8[ch];
    if (rows_inside && x >= 0 && x + kCell <= detail::kWidth) {
      DrawGlyph(frame + static_cast<size_t>(y) * detail::kWidth + static_cast<size_t>(x), glyph,
                color_word);
    } else if (x > -kCell && x < detail::kWidth && y > -kCell && y < detail::kHeight) {
      DrawClippedGlyph(x, y, glyph, color);
    }
    x += kCell;
    if (x >= detail::kWidth) break;  // the rest lies off the screen
  }
  detail::MarkFrameChanged();
}
}  // namespace

void OutText(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("OutText", {}, text);
  detail::GraphState& g = detail::Graph();
  DrawText(g.cx, g.cy, text);
  g.cx = detail::Wrap16(g.cx + static_cast<int32_t>(text.size()) * kCell);
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("OutTextXY", {x, y}, text);
  DrawText(x, y, text);
}

int16_t TextWidth(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("TextWidth", {}, text);
  return detail::Wrap16(static_cast<int32_t>(text.size()) * kCell);
}

int16_t TextHeight(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("TextHeight", {}, text);
  return kCell;
}

}  // namespace gfx
