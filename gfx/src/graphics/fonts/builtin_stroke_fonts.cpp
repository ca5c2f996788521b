// The built-in stroked fonts, made from the Hershey sets that the build
// converts (hershey_sets.h). Font number and set:
//
//   1 TRIPLEX      rowmant    roman triplex, serifs, three strokes
//   2 SMALL        futural    simplex sans serif, at half the size
//   3 SANS_SERIF   futuram    duplex sans serif
//   4 GOTHIC       gothiceng  gothic English (blackletter)
//   5 SCRIPT       scripts    script simplex
//   6 SIMPLEX      rowmans    roman simplex
//   7 TRIPLEX_SCR  timesib    italic triplex
//   8 COMPLEX      timesr     roman complex, two strokes
//   9 EUROPEAN     timesi     italic complex
//  10 BOLD         timesrb    roman triplex drawn twice, one unit apart
//
// The sets hold the printable ASCII characters 32..126; every other code of
// page 437 draws nothing and advances as far as the space.
#include <algorithm>
#include <array>
#include <memory>

#include "graphics/fonts/hershey_sets.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/fonts/stroke_font_data.h"

namespace gfx::detail {
namespace {

constexpr int kBaselineY = 9;  // the Hershey grid's baseline
constexpr unsigned char kLastPrintable = 126;

struct RawGlyph {
  int left = 0;
  int right = 0;
  std::span<const int8_t> points;  // x, y pairs
};

// Walks a set's stream; a stream that runs short ends the walk, leaving the
// remaining characters out.
std::array<RawGlyph, kHersheyCharacters> SplitSet(std::span<const int8_t> stream) {
  std::array<RawGlyph, kHersheyCharacters> glyphs{};
  size_t at = 0;
  for (RawGlyph& glyph : glyphs) {
    if (stream.size() - at < 3) break;
    const size_t values = 2 * static_cast<size_t>(static_cast<uint8_t>(stream[at + 2]));
    if (stream.size() - at - 3 < values) break;
    glyph = {stream[at], stream[at + 1], stream.subspan(at + 3, values)};
    at += 3 + values;
  }
  return glyphs;
}

// `bold` draws every glyph a second time one unit to the right.
std::unique_ptr<StrokeFont> FontFromSet(const HersheySet& set, int32_t units_den, bool bold) {
  const auto raw = SplitSet(set.stream);
  auto font = std::make_unique<StrokeFont>();
  font->units_den = units_den;

  // The box spans the ink of every character, so no stroke leaves it.
  int top = kBaselineY;
  int bottom = kBaselineY;
  for (const RawGlyph& glyph : raw) {
    for (size_t i = 0; i + 1 < glyph.points.size(); i += 2) {
      if (glyph.points[i] == kHersheyPenUp) continue;
      top = std::min<int>(top, glyph.points[i + 1]);
      bottom = std::max<int>(bottom, glyph.points[i + 1]);
    }
  }
  font->height = bottom - top + 1;
  font->baseline = kBaselineY - top;

  for (int code = kHersheyFirstCharacter; code <= kLastPrintable; ++code) {
    const RawGlyph& glyph = raw[static_cast<size_t>(code - kHersheyFirstCharacter)];
    if (glyph.left >= glyph.right && glyph.points.empty()) continue;
    // A glyph whose ink reaches past its edges (italic overhangs) is widened
    // to hold it.
    int left = glyph.left;
    int right = glyph.right;
    for (size_t i = 0; i + 1 < glyph.points.size(); i += 2) {
      if (glyph.points[i] == kHersheyPenUp) continue;
      left = std::min<int>(left, glyph.points[i]);
      right = std::max<int>(right, glyph.points[i] + (bold ? 2 : 1));
    }
    StrokeFont::Glyph& out = font->glyphs[static_cast<size_t>(code)];
    out.first = static_cast<uint32_t>(font->points.size());
    for (int shift = 0; shift <= (bold ? 1 : 0); ++shift) {
      bool pen_down = false;
      for (size_t i = 0; i + 1 < glyph.points.size(); i += 2) {
        if (glyph.points[i] == kHersheyPenUp) {
          pen_down = false;
          continue;
        }
        font->points.push_back({static_cast<int16_t>(glyph.points[i] - left + shift),
                                static_cast<int16_t>(glyph.points[i + 1] - top), pen_down});
        pen_down = true;
      }
    }
    out.count = static_cast<uint32_t>(font->points.size()) - out.first;
    out.advance = right - left;
    out.present = true;
  }
  font->missing_advance = font->glyphs[' '].advance;
  return font;
}

}  // namespace

static_assert(kHersheySetCount == kLastStrokeFont - kFirstStrokeFont + 1);

const StrokeFont* BuiltinStrokeFont(int font) {
  if (font < kFirstStrokeFont || font > kLastStrokeFont) return nullptr;
  static const auto fonts = [] {
    std::array<std::unique_ptr<StrokeFont>, kHersheySetCount> made;
    for (int i = 0; i < kHersheySetCount; ++i) {
      const int number = i + kFirstStrokeFont;
      made[static_cast<size_t>(i)] =
          FontFromSet(kHersheySets[i], number == 2 ? 2 : 1, number == 10);
    }
    return made;
  }();
  return fonts[static_cast<size_t>(font - kFirstStrokeFont)].get();
}

}  // namespace gfx::detail
