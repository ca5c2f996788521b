// Stroked (vector) fonts: the built-in ones, made at build time from the Hershey
// data, and fonts loaded from classic .CHR files.
//
// Pure geometry: a text goes in, pen strokes come out, and drawing happens
// elsewhere. Coordinates are pixels relative to the top-left corner of the text's
// box (TextWidth x TextHeight), x to the right, y downwards; a vertical text is
// the caller's rotation of the horizontal one. Nothing here reads or writes
// outside the font's own tables, whatever the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gfx::detail {

class StrokeFont;

// The first and last built-in stroked font numbers (TRIPLEX_FONT .. BOLD_FONT).
inline constexpr int kFirstStrokeFont = 1;
inline constexpr int kLastStrokeFont = 10;

// The font of that number, or nullptr outside kFirstStrokeFont..kLastStrokeFont
// (and for every number in a library built without the Hershey data).
const StrokeFont* BuiltinStrokeFont(int font);

// Magnification as x = mult_x / div_x, y = mult_y / div_y; divisors are never 0.
struct StrokeScale {
  int32_t mult_x = 1;
  int32_t div_x = 1;
  int32_t mult_y = 1;
  int32_t div_y = 1;
};

// The scale of a character size 1..10 (values outside are clamped): size 4 is
// the font as designed, 1..10 are 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3, 4.
StrokeScale ScaleForCharSize(int charsize);

struct Stroke {
  int32_t x1, y1, x2, y2;
};

// Width and height of the text's box at that scale. The width is the sum of
// the characters' advances; a code the font lacks draws nothing and advances
// as far as the font's space (0 when the font has none). Negative factors count
// as their magnitude. Every stroke of a built-in font lies inside the box:
// 0 <= x < width, 0 <= y < height.
int32_t StrokeTextWidth(const StrokeFont& font, std::string_view text, const StrokeScale& scale);
int32_t StrokeTextHeight(const StrokeFont& font, const StrokeScale& scale);

// The baseline's distance from the top of the box at that scale.
int32_t StrokeTextBaseline(const StrokeFont& font, const StrokeScale& scale);

// Calls emit(context, strokes, n) with the text's pen strokes in drawing order,
// a few dozen at a time, so that drawing them costs no call per stroke.
void StrokeTextWith(const StrokeFont& font, std::string_view text, const StrokeScale& scale,
                    void (*emit)(void*, const Stroke*, size_t), void* context);

// Calls emit(stroke) once per pen stroke of the text, in drawing order.
template <typename Emit>
void StrokeText(const StrokeFont& font, std::string_view text, const StrokeScale& scale,
                Emit&& emit) {
  StrokeTextWith(
      font, text, scale,
      [](void* f, const Stroke* strokes, size_t n) {
        auto& each = *static_cast<std::remove_reference_t<Emit>*>(f);
        for (size_t i = 0; i < n; ++i) each(strokes[i]);
      },
      static_cast<void*>(&emit));
}

// A text's glyphs placed for callers that keep each glyph's pixels once made.
// A glyph's pixel x at pen + v (font units) is floor((pen + v) * scale): the
// pen's pixel plus an offset that depends only on the pen's phase, the
// remainder that floor left. The offsets change only at a few phases per glyph
// (its steps), so one set of strokes serves every phase between two steps.
// Every value here is exactly what StrokeText gives.
class StrokeLayout {
 public:
  struct Pen {
    int64_t x = 0;      // pixels from the box's left edge
    int64_t phase = 0;  // 0 <= phase < PhaseLimit()
  };

  StrokeLayout(const StrokeFont& font, const StrokeScale& scale);

  // Whether the layout is exact for texts of up to `length` characters; when
  // not (a scale or a text far beyond any screen), StrokeText is the way.
  bool Holds(size_t length) const;
  int64_t PhaseLimit() const { return den_x_; }
  // Pixels any point of any glyph lies from its pen's pixel at most, either way.
  int64_t Reach() const { return reach_; }
  // The pen after code's advance (a code the font lacks advances as far as
  // the font's space). The first glyph's pen is Pen{}.
  Pen Next(Pen pen, unsigned char code) const {
    const Split& a = advances_[code];
    pen.x += a.q;
    pen.phase += a.r;
    if (pen.phase >= den_x_) {
      pen.phase -= den_x_;
      ++pen.x;
    }
    return pen;
  }
  // A glyph's point as pixels: x is q, plus one once the pen's phase reaches
  // den - r (never when r is 0); y is from the top of the box.
  struct SplitPoint {
    int64_t q, r;
    int32_t y;
    bool draw;
  };
  // The glyph's points in drawing order, replacing `points`; none for a code
  // the font lacks.
  void SplitGlyph(unsigned char code, std::vector<SplitPoint>& points) const;
  // The phases, ascending and each once, at which some of those points move a
  // pixel right.
  void Steps(std::span<const SplitPoint> points, std::vector<int64_t>& steps) const;
  // The strokes of those points for a pen at pixel 0 and that phase, in box
  // coordinates, appended in drawing order.
  void GlyphStrokes(std::span<const SplitPoint> points, int64_t phase,
                    std::vector<Stroke>& strokes) const;

 private:
  struct Split {
    int64_t q, r;  // v * num == q * den + r, 0 <= r < den
  };

  const StrokeFont& font_;
  int64_t num_x_, den_x_, num_y_, den_y_;
  int64_t max_advance_ = 0;  // the largest advance's magnitude, font units
  int32_t baseline_y_ = 0;   // the baseline in pixels from the box top
  int64_t reach_ = 0;
  bool usable_ = false;
  std::array<Split, 256> advances_{};
};

// Frees a font that ParseChrFont returned (the type is opaque outside fonts/).
struct StrokeFontDeleter {
  void operator()(const StrokeFont* font) const;
};
using OwnedStrokeFont = std::unique_ptr<const StrokeFont, StrokeFontDeleter>;

// Why a .CHR file was refused.
enum class ChrError : uint8_t { kNone, kNotAFont, kDamaged, kTooLarge };

// Parses a stroked font in the classic .CHR format. Returns nullptr and sets
// `error` for anything that is not a complete, consistent font; never reads
// outside `bytes`.
OwnedStrokeFont ParseChrFont(std::span<const uint8_t> bytes, ChrError& error);

}  // namespace gfx::detail
