// Text: the 8 x 8 bitmap font at sizes 1..10 and the stroked fonts, in both
// directions, justified around a point, clipped to the viewport.
#include "gfx/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/call_trace.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/fonts/font8x8.h"
#include "graphics/fonts/glyph_runs.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/pixel_words.h"
#include "graphics/raster/line_raster.h"
#include "graphics/text_state.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace {
constexpr int kCell = 8;

// A glyph wholly inside the clip at size 1: one masked 8-pixel store per row.
void DrawGlyph(uint8_t* at, const uint8_t* glyph, uint64_t color_word) {
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  for (int r = 0; r < kCell; ++r, at += stride) {
    if (glyph[r] == 0) continue;
    const uint64_t mask = detail::kBitsToPixels[glyph[r]] * 0xFF;
    const uint64_t old = detail::LoadPixels8(at);
    detail::StorePixels8(at, (old & ~mask) | (color_word & mask));
  }
}

// Pixel k of four is all ones where bit 3 - k of the nibble is set.
constexpr std::array<std::array<uint32_t, 4>, 16> kNibbleMasks = [] {
  std::array<std::array<uint32_t, 4>, 16> t{};
  for (unsigned n = 0; n < 16; ++n) {
    for (unsigned k = 0; k < 4; ++k) t[n][k] = ((n >> (3 - k)) & 1) != 0 ? 0xFFFFFFFFu : 0;
  }
  return t;
}();

// Four pixels blended with the colour under a nibble's masks: no branch per bit.
void BlendFour(uint32_t* at, unsigned nibble, uint32_t rgb_color) {
  const std::array<uint32_t, 4>& m = kNibbleMasks[nibble];
  uint32_t px[4];
  std::memcpy(px, at, sizeof px);
  for (unsigned k = 0; k < 4; ++k) px[k] = (px[k] & ~m[k]) | (rgb_color & m[k]);
  std::memcpy(at, px, sizeof px);
}

// The same in a frame of RGB pixels: a row's set bits stored, the rest kept.
void DrawGlyphRgb(uint32_t* at, const uint8_t* glyph, uint32_t rgb_color) {
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  for (int r = 0; r < kCell; ++r, at += stride) {
    const unsigned bits = glyph[r];
    if ((bits >> 4) != 0) BlendFour(at, bits >> 4, rgb_color);
    if ((bits & 15) != 0) BlendFour(at + 4, bits & 15, rgb_color);
  }
}

// Any size and direction, block by block, each block clipped. (left, top) is the
// text box's corner in screen coordinates.
void DrawBitmapGlyph(int32_t left, int32_t top, int32_t along, const uint8_t* glyph, int size,
                     bool vertical, int32_t box_along, uint32_t color) {
  uint32_t* const rgb = detail::ActiveRgbPixels();
  const uint32_t rgb_color = rgb != nullptr ? detail::RgbPixelOf(color) : 0;
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  const detail::ClipRect clip = detail::CurrentClip();
  for (int r = 0; r < kCell; ++r) {
    for (int c = 0; c < kCell; ++c) {
      if (((glyph[r] >> (7 - c)) & 1) == 0) continue;
      // The block's corner in the unturned box: (along + c * size, r * size).
      const int32_t px = along + c * size, py = r * size;
      int32_t x0 = left + px, y0 = top + py;
      if (vertical) {
        x0 = left + py;
        y0 = top + (box_along - px - size);
      }
      const int32_t xa = std::max(x0, clip.x0), xb = std::min(x0 + size - 1, clip.x1);
      const int32_t ya = std::max(y0, clip.y0), yb = std::min(y0 + size - 1, clip.y1);
      for (int32_t y = ya; y <= yb; ++y) {
        if (rgb != nullptr) {
          uint32_t* row = rgb + static_cast<size_t>(y) * stride;
          for (int32_t x = xa; x <= xb; ++x) row[x] = rgb_color;
          continue;
        }
        uint8_t* row = detail::PageRow(y);
        for (int32_t x = xa; x <= xb; ++x) row[x] = static_cast<uint8_t>(color);
      }
    }
  }
}

struct TextBox {
  int32_t left, top, width, height;  // screen coordinates, the box as drawn
};

// The text's box placed around (x, y) by the justification. A vertical text's
// box is its horizontal one turned: as wide as the text is high. False when the
// box cannot be placed: its edges past 32 bits, or a measure past 32 bits
// (saturated, so not the text's own) that the placing or the turn depends on.
bool PlaceText(int32_t x, int32_t y, int32_t width, int32_t height, TextBox& box) {
  const detail::TextState& t = detail::Graph().text;
  const bool vertical = t.direction == kVertDir;
  const int32_t w = vertical ? height : width;
  const int32_t h = vertical ? width : height;
  constexpr int32_t kSaturated = INT32_MAX;
  // A vertical text's glyphs run up from its box's bottom: its height must be true.
  if ((w == kSaturated && t.horiz != kLeftText) || (h == kSaturated && t.vert != kTopText) ||
      (vertical && h == kSaturated)) {
    return false;
  }
  const int64_t left = int64_t{detail::OriginX()} + x - int64_t{w} * t.horiz / 2;
  const int64_t top = int64_t{detail::OriginY()} + y - int64_t{h} * (2 - t.vert) / 2;
  if (left < INT32_MIN || top < INT32_MIN || left + w > INT32_MAX || top + h > INT32_MAX) {
    return false;
  }
  box = {static_cast<int32_t>(left), static_cast<int32_t>(top), w, h};
  return true;
}

detail::StrokeScale CurrentStrokeScale() {
  const detail::TextState& t = detail::Graph().text;
  if (t.charsize == 0) return {t.mult_x, t.div_x, t.mult_y, t.div_y};
  return detail::ScaleForCharSize(t.charsize);
}

int BitmapSize() { return std::clamp<int>(detail::Graph().text.charsize, 1, 10); }

int32_t Width(std::string_view text) {
  const detail::TextState& t = detail::Graph().text;
  if (t.font == kDefaultFont) {
    const uint64_t width = static_cast<uint64_t>(text.size()) * kCell * BitmapSize();
    return static_cast<int32_t>(std::min<uint64_t>(width, INT32_MAX));
  }
  const detail::StrokeFont* font = detail::StrokeFontOf(t.font);
  return font == nullptr ? 0 : detail::StrokeTextWidth(*font, text, CurrentStrokeScale());
}

int32_t Height() {
  const detail::TextState& t = detail::Graph().text;
  if (t.font == kDefaultFont) return kCell * BitmapSize();
  const detail::StrokeFont* font = detail::StrokeFontOf(t.font);
  return font == nullptr ? 0 : detail::StrokeTextHeight(*font, CurrentStrokeScale());
}

void DrawBitmapText(const TextBox& box, std::string_view text) {
  const detail::GraphState& g = detail::Graph();
  const bool vertical = g.text.direction == kVertDir;
  const int size = BitmapSize();
  const detail::ClipRect clip = detail::CurrentClip();
  const uint64_t color_word = detail::kEachPixel * (g.color & 0x0F);
  uint32_t* const rgb = detail::ActiveRgbPixels();
  const uint32_t rgb_color = rgb != nullptr ? detail::RgbPixelOf(g.color) : 0;
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  const int32_t step = kCell * size;
  const int32_t box_along = vertical ? box.height : box.width;
  int32_t along = 0;
  for (unsigned char ch : text) {
    const uint8_t* glyph = detail::kFont8x8[ch];
    const int32_t x = box.left + along;
    if (!vertical && size == 1 && x >= clip.x0 && x + kCell - 1 <= clip.x1 && box.top >= clip.y0 &&
        box.top + kCell - 1 <= clip.y1) {
      if (rgb != nullptr) {
        DrawGlyphRgb(rgb + static_cast<size_t>(box.top) * stride + static_cast<size_t>(x), glyph,
                     rgb_color);
      } else {
        DrawGlyph(detail::PageRow(box.top) + x, glyph, color_word);
      }
    } else {
      DrawBitmapGlyph(box.left, box.top, along, glyph, size, vertical, box_along, g.color);
    }
    along += step;
    if (!vertical && box.left + along > clip.x1) break;  // the rest lies past the clip
    if (vertical && box.top + box_along - along < clip.y0) break;
  }
}

// Any text: each stroke placed, turned and walked, clipped or flipped as it needs.
void WalkStrokedText(const TextBox& box, std::string_view text, const detail::StrokeFont& font) {
  const detail::GraphState& g = detail::Graph();
  const bool vertical = g.text.direction == kVertDir;
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  const auto color = static_cast<uint8_t>(g.color & 0x0F);
  // A point of the unturned box, in screen coordinates.
  auto place = [&](int32_t px, int32_t py) {
    return vertical ? std::pair{int64_t{box.left} + py, int64_t{box.top} + box.height - 1 - px}
                    : std::pair{int64_t{box.left} + px, int64_t{box.top} + py};
  };
  auto in_32_bits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  detail::StrokeText(font, text, CurrentStrokeScale(), [&](const detail::Stroke& s) {
    const auto [far_x1, far_y1] = place(s.x1, s.y1);
    const auto [far_x2, far_y2] = place(s.x2, s.y2);
    // A stroke of a font's own (a loaded font's may leave the box) with an end
    // past 32 bits lies far beyond any screen.
    if (!in_32_bits(far_x1) || !in_32_bits(far_y1) || !in_32_bits(far_x2) || !in_32_bits(far_y2)) {
      return;
    }
    const auto x1 = static_cast<int32_t>(far_x1), y1 = static_cast<int32_t>(far_y1);
    const auto x2 = static_cast<int32_t>(far_x2), y2 = static_cast<int32_t>(far_y2);
    // A line's pixels lie in the box of its ends: inside the clip, set ones go
    // straight to the page.
    const detail::ClipRect& clip = out.Clip();
    if (uint8_t* page = out.UnclippedPage(x1, y1, x2, y2)) {
      const size_t stride = out.Stride();
      detail::WalkLineSet(x1, y1, x2, y2, [&](int x, int y) {
        page[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = color;
      });
    } else if (uint32_t* rgb = out.UnclippedRgbPage(x1, y1, x2, y2)) {
      const uint32_t c = out.RgbColor();
      const size_t stride = out.Stride();
      detail::WalkLineSet(x1, y1, x2, y2, [&](int x, int y) {
        rgb[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = c;
      });
    } else if (clip.Contains(x1, y1) && clip.Contains(x2, y2)) {
      detail::WalkLine(x1, y1, x2, y2, [&](int x, int y) { out.Put(x, y); });
    } else {
      detail::WalkLineIn(x1, y1, x2, y2, clip.x0, clip.y0, clip.x1, clip.y1,
                         [&](int32_t x, int32_t y, int64_t) { out.Put(x, y); });
    }
  });
}

// Pixels at..at + W - 1 set from a word of the pixel repeated.
template <size_t W, typename Pixel>
void StorePixels(Pixel* at, uint64_t word) {
  static_assert(W * sizeof(Pixel) <= sizeof word);
  std::memcpy(at, &word, W * sizeof(Pixel));
}

// Each pair's two stores of W pixels, then the next width's pairs.
template <size_t W, typename Pixel>
void StorePairs(Pixel* page, ptrdiff_t anchor, const detail::GlyphShape& shape, uint64_t word) {
  if constexpr (W * sizeof(Pixel) <= sizeof word) {
    for (const detail::GlyphEnds& e : shape.pairs[std::countr_zero(W)]) {
      StorePixels<W>(page + (anchor + e.first), word);
      StorePixels<W>(page + (anchor + e.last), word);
    }
    if constexpr (std::countr_zero(W) + 1 < detail::kStoreWidths) {
      StorePairs<W * 2>(page, anchor, shape, word);
    }
  }
}

// The clip's part of a kept glyph with its anchor at (ax, ay), set to value.
template <typename Pixel>
void SetShape(Pixel* page, size_t stride, const detail::ClipRect& clip, int64_t ax, int64_t ay,
              const detail::GlyphShape& shape, Pixel value, uint64_t word) {
  if (ax + shape.x1 < clip.x0 || ax + shape.x0 > clip.x1 || ay + shape.y1 < clip.y0 ||
      ay + shape.y0 > clip.y1 || shape.x0 > shape.x1) {
    return;
  }
  if (ax + shape.x0 >= clip.x0 && ax + shape.x1 <= clip.x1 && ay + shape.y0 >= clip.y0 &&
      ay + shape.y1 <= clip.y1) {
    // Every pixel lies in the page, though the anchor itself may not: the
    // offsets are summed before they reach the pointer.
    const auto anchor = static_cast<ptrdiff_t>(ay * static_cast<int64_t>(stride) + ax);
    StorePairs<1>(page, anchor, shape, word);
    constexpr size_t kWord = sizeof word / sizeof(Pixel);
    for (const detail::GlyphSpan& r : shape.long_runs) {
      Pixel* at = page + (anchor + r.at);
      // Longer than two words: whole words, the last one ending on the run's end.
      for (Pixel* const last = at + r.length - kWord; at < last; at += kWord) {
        StorePixels<kWord>(at, word);
      }
      StorePixels<kWord>(page + (anchor + r.at + r.length - static_cast<ptrdiff_t>(kWord)), word);
    }
    return;
  }
  for (const detail::GlyphRun& r : shape.runs) {
    const int64_t y = ay + r.dy;
    if (y < clip.y0 || y > clip.y1) continue;
    Pixel* row = page + static_cast<size_t>(y) * stride;
    const int64_t xb = std::min<int64_t>(ax + r.x1, clip.x1);
    for (int64_t x = std::max<int64_t>(ax + r.x0, clip.x0); x <= xb; ++x) {
      row[static_cast<size_t>(x)] = value;
    }
  }
}

// A text that sets pixels, from its glyphs' kept runs: the same pixels the
// strokes light, with no geometry or line walk once a glyph is kept.
template <typename Pixel>
void SetKeptText(const TextBox& box, std::string_view text, detail::GlyphRunSet& glyphs,
                 bool vertical, Pixel* page, Pixel value) {
  const size_t stride = glyphs.Stride();
  const detail::ClipRect clip = detail::CurrentClip();
  uint64_t word = 0;
  for (size_t k = 0; k < sizeof word / sizeof(Pixel); ++k) {
    word |= uint64_t{value} << (k * 8 * sizeof(Pixel));
  }
  const detail::StrokeLayout& layout = glyphs.Layout();
  detail::StrokeLayout::Pen pen;
  for (unsigned char code : text) {
    const detail::GlyphShape shape = glyphs.Shape(code, pen.phase);
    const int64_t ax = vertical ? box.left : box.left + pen.x;
    const int64_t ay = vertical ? int64_t{box.top} + box.height - 1 - pen.x : box.top;
    SetShape(page, stride, clip, ax, ay, shape, value, word);
    pen = layout.Next(pen, code);
  }
}

// Out of line: inlined, its fill loops crowd DrawText, and the bitmap font's
// path, whose calls cost tens of nanoseconds, slows by a fifth.
[[gnu::noinline]] void DrawStrokedText(const TextBox& box, std::string_view text,
                                       const detail::StrokeFont& font) {
  const detail::GraphState& g = detail::Graph();
  const bool vertical = g.text.direction == kVertDir;
  const size_t pixel_bytes = detail::ActivePixels() != nullptr ? 1 : 4;
  detail::GlyphRunSet* kept = g.write_mode == kXorMode
                                  ? nullptr
                                  : detail::GlyphRunsFor(font, CurrentStrokeScale(), vertical,
                                                         static_cast<size_t>(detail::FrameWidth()),
                                                         pixel_bytes, text.size());
  if (kept == nullptr) {
    WalkStrokedText(box, text, font);
  } else if (uint8_t* page = detail::ActivePixels()) {
    SetKeptText(box, text, *kept, vertical, page, static_cast<uint8_t>(g.color & 0x0F));
  } else if (uint32_t* rgb = detail::ActiveRgbPixels()) {
    SetKeptText(box, text, *kept, vertical, rgb, detail::RgbPixelOf(g.color));
  }
}

void DrawText(int32_t x, int32_t y, std::string_view text) {
  const detail::TextState& t = detail::Graph().text;
  TextBox box{};
  if (!PlaceText(x, y, Width(text), Height(), box)) return;
  if (t.font == kDefaultFont) {
    DrawBitmapText(box, text);
  } else if (const detail::StrokeFont* font = detail::StrokeFontOf(t.font)) {
    DrawStrokedText(box, text, *font);
  }
  detail::MarkFrameChanged();
}
}  // namespace

void OutText(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("OutText", {}, text);
  detail::GraphState& g = detail::Graph();
  DrawText(g.cx, g.cy, text);
  if (g.text.direction == kHorizDir && g.text.horiz == kLeftText) {
    // Only the low 16 bits stay, so the sum is taken without overflow.
    const uint32_t moved = static_cast<uint32_t>(g.cx) + static_cast<uint32_t>(Width(text));
    g.cx = detail::Wrap16(static_cast<int32_t>(moved & 0xFFFFU));
  }
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("OutTextXY", {x, y}, text);
  DrawText(x, y, text);
}

int32_t TextWidth(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("TextWidth", {}, text);
  return Width(text);
}

int32_t TextHeight(std::string_view text) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceText("TextHeight", {}, text);
  return Height();
}

void SetTextStyle(int16_t font, int16_t direction, int16_t charsize) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  if (!detail::FontNumberKnown(font)) {
    g.result = kGrInvalidFontNum;
    return;
  }
  if (direction != kHorizDir && direction != kVertDir) {
    g.result = kGrError;
    return;
  }
  g.text.font = font;
  g.text.direction = direction;
  g.text.charsize = std::clamp<int16_t>(charsize, 0, 10);
  if (font == kDefaultFont && g.text.charsize == 0) g.text.charsize = 1;
}

void SetTextJustify(int16_t horiz, int16_t vert) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
    g.result = kGrError;
    return;
  }
  g.text.horiz = horiz;
  g.text.vert = vert;
}

void SetUserCharSize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  if (mult_x <= 0 || div_x <= 0 || mult_y <= 0 || div_y <= 0) {
    g.result = kGrError;
    return;
  }
  g.text.mult_x = mult_x;
  g.text.div_x = div_x;
  g.text.mult_y = mult_y;
  g.text.div_y = div_y;
  // The factors apply at once to a stroked font, as the later classic
  // libraries do: text drawn right after is already stretched.
  if (g.text.font != kDefaultFont) g.text.charsize = 0;
}

TextSettings GetTextSettings() {
  detail::RequireGraphics();
  const detail::TextState& t = detail::Graph().text;
  return {t.font, t.direction, t.charsize, t.horiz, t.vert};
}

}  // namespace gfx
