// The built-in stroked fonts, made from the Hershey sets that the build
// converts (hershey_sets.h). Font number and set:
//
//   1 TRIPLEX      rowmant    roman triplex, serifs, three strokes
//   2 SMALL        futural    simplex sans serif, small
//   3 SANS_SERIF   futuram    duplex sans serif
//   4 GOTHIC       gothiceng  gothic English (blackletter)
//   5 SCRIPT       scripts    script simplex
//   6 SIMPLEX      rowmans    roman simplex
//   7 TRIPLEX_SCR  timesib    italic triplex
//   8 COMPLEX      timesr     roman complex, two strokes
//   9 EUROPEAN     timesi     italic complex
//  10 BOLD         timesrb    roman triplex drawn twice, one unit apart
//
// Each is scaled, down and across apart, to the classic font of its number, so
// that layouts placed by TextHeight and TextWidth come out as they did.
//
// The sets hold the printable ASCII characters 32..126. The accented letters
// of code page 437 (0x80..0x9A, 0xA0..0xA5) are their base letter with an
// accent of ours on top, 0xFF is a space; every other code draws nothing and
// advances as far as the space.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/fonts/hershey_sets.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/fonts/stroke_font_data.h"

namespace gfx::detail {
namespace {

// The Hershey grid: capitals from -12 down to the baseline at 9, small
// letters from -5.
constexpr int kBaselineY = 9;
constexpr int kCapitalTop = -12;
constexpr int kSmallTop = -5;
constexpr int kLastPrintable = 126;

// A glyph in Hershey units: its edges and its points, {kHersheyPenUp, 0}
// lifting the pen.
struct Outline {
  int left = 0;
  int right = 0;
  std::vector<std::array<int, 2>> points;
};

// Walks a set's stream; a stream that runs short ends the walk, leaving the
// remaining characters out.
std::array<std::optional<Outline>, 256> SplitSet(std::span<const int8_t> stream) {
  std::array<std::optional<Outline>, 256> glyphs;
  size_t at = 0;
  for (int code = kHersheyFirstCharacter; code < kHersheyFirstCharacter + kHersheyCharacters;
       ++code) {
    if (stream.size() - at < 3) break;
    const size_t values = 2 * static_cast<size_t>(static_cast<uint8_t>(stream[at + 2]));
    if (stream.size() - at - 3 < values) break;
    Outline glyph{stream[at], stream[at + 1], {}};
    for (size_t i = at + 3; i < at + 3 + values; i += 2)
      glyph.points.push_back({stream[i], stream[i + 1]});
    if (code <= kLastPrintable) glyphs[static_cast<size_t>(code)] = std::move(glyph);
    at += 3 + values;
  }
  return glyphs;
}

enum class Accent : uint8_t { kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla };

struct Composed {
  unsigned char code;
  char base;
  Accent accent;
};

constexpr Composed kComposed[] = {
    {0x80, 'C', Accent::kCedilla},    {0x81, 'u', Accent::kDiaeresis},
    {0x82, 'e', Accent::kAcute},      {0x83, 'a', Accent::kCircumflex},
    {0x84, 'a', Accent::kDiaeresis},  {0x85, 'a', Accent::kGrave},
    {0x86, 'a', Accent::kRing},       {0x87, 'c', Accent::kCedilla},
    {0x88, 'e', Accent::kCircumflex}, {0x89, 'e', Accent::kDiaeresis},
    {0x8A, 'e', Accent::kGrave},      {0x8B, 'i', Accent::kDiaeresis},
    {0x8C, 'i', Accent::kCircumflex}, {0x8D, 'i', Accent::kGrave},
    {0x8E, 'A', Accent::kDiaeresis},  {0x8F, 'A', Accent::kRing},
    {0x90, 'E', Accent::kAcute},      {0x93, 'o', Accent::kCircumflex},
    {0x94, 'o', Accent::kDiaeresis},  {0x95, 'o', Accent::kGrave},
    {0x96, 'u', Accent::kCircumflex}, {0x97, 'u', Accent::kGrave},
    {0x98, 'y', Accent::kDiaeresis},  {0x99, 'O', Accent::kDiaeresis},
    {0x9A, 'U', Accent::kDiaeresis},  {0xA0, 'a', Accent::kAcute},
    {0xA1, 'i', Accent::kAcute},      {0xA2, 'o', Accent::kAcute},
    {0xA3, 'u', Accent::kAcute},      {0xA4, 'n', Accent::kTilde},
    {0xA5, 'N', Accent::kTilde},
};

// The accent's pen paths, about its centre x and its top y.
std::vector<std::vector<std::array<int, 2>>> AccentPaths(Accent accent, int x, int y) {
  switch (accent) {
    case Accent::kAcute:
      return {{{x - 1, y + 3}, {x + 2, y}}};
    case Accent::kGrave:
      return {{{x - 2, y}, {x + 1, y + 3}}};
    case Accent::kCircumflex:
      return {{{x - 3, y + 3}, {x, y}, {x + 3, y + 3}}};
    case Accent::kDiaeresis:
      return {{{x - 3, y + 1}, {x - 2, y + 1}, {x - 2, y + 2}, {x - 3, y + 2}, {x - 3, y + 1}},
              {{x + 2, y + 1}, {x + 3, y + 1}, {x + 3, y + 2}, {x + 2, y + 2}, {x + 2, y + 1}}};
    case Accent::kTilde:
      return {{{x - 4, y + 2}, {x - 2, y}, {x + 2, y + 3}, {x + 4, y + 1}}};
    case Accent::kRing:
      return {{{x - 1, y},
               {x + 1, y},
               {x + 2, y + 1},
               {x + 2, y + 2},
               {x + 1, y + 3},
               {x - 1, y + 3},
               {x - 2, y + 2},
               {x - 2, y + 1},
               {x - 1, y}}};
    case Accent::kCedilla:
      return {{{x, kBaselineY},
               {x + 1, kBaselineY + 2},
               {x + 2, kBaselineY + 3},
               {x + 1, kBaselineY + 5},
               {x - 2, kBaselineY + 5}}};
  }
  return {};
}

// The base letter with the accent above it (below, for the cedilla); an i
// loses its dot first.
Outline Compose(const Outline& base, char letter, Accent accent) {
  Outline out{base.left, base.right, {}};
  const bool capital = letter >= 'A' && letter <= 'Z';
  // Copy the base path by path, leaving out whatever lies wholly above the
  // small letters (the dot of the i).
  std::vector<std::array<int, 2>> path;
  auto flush = [&] {
    const bool above =
        std::all_of(path.begin(), path.end(), [](const auto& p) { return p[1] < kSmallTop - 1; });
    if (!path.empty() && !(letter == 'i' && above)) {
      if (!out.points.empty()) out.points.push_back({kHersheyPenUp, 0});
      out.points.insert(out.points.end(), path.begin(), path.end());
    }
    path.clear();
  };
  int min_x = base.right;
  int max_x = base.left;
  for (const auto& p : base.points) {
    if (p[0] == kHersheyPenUp) {
      flush();
      continue;
    }
    path.push_back(p);
    min_x = std::min(min_x, p[0]);
    max_x = std::max(max_x, p[0]);
  }
  flush();
  const int centre = min_x <= max_x ? (min_x + max_x) / 2 : (base.left + base.right) / 2;
  const int top = capital ? kCapitalTop - 5 : kCapitalTop + 1;
  for (const auto& accent_path : AccentPaths(accent, centre, top)) {
    out.points.push_back({kHersheyPenUp, 0});
    out.points.insert(out.points.end(), accent_path.begin(), accent_path.end());
  }
  return out;
}

// `bold` draws every glyph a second time one unit to the right.
std::unique_ptr<StrokeFont> FontFromSet(const HersheySet& set, bool bold) {
  auto outlines = SplitSet(set.stream);
  for (const Composed& c : kComposed) {
    const auto& base = outlines[static_cast<unsigned char>(c.base)];
    if (base) outlines[c.code] = Compose(*base, c.base, c.accent);
  }
  outlines[0xFF] = outlines[' '];

  auto font = std::make_unique<StrokeFont>();

  // The box spans the ink of every character, so no stroke leaves it.
  int top = kBaselineY;
  int bottom = kBaselineY;
  for (const auto& glyph : outlines) {
    if (!glyph) continue;
    for (const auto& p : glyph->points) {
      if (p[0] == kHersheyPenUp) continue;
      top = std::min(top, p[1]);
      bottom = std::max(bottom, p[1]);
    }
  }
  font->height = bottom - top + 1;
  font->baseline = kBaselineY - top;

  for (size_t code = 0; code < outlines.size(); ++code) {
    if (!outlines[code]) continue;
    const Outline& glyph = *outlines[code];
    // A glyph whose ink reaches past its edges (italic overhangs) is widened
    // to hold it.
    int left = glyph.left;
    int right = glyph.right;
    for (const auto& p : glyph.points) {
      if (p[0] == kHersheyPenUp) continue;
      left = std::min(left, p[0]);
      right = std::max(right, p[0] + (bold ? 2 : 1));
    }
    StrokeFont::Glyph& out = font->glyphs[code];
    out.first = static_cast<uint32_t>(font->points.size());
    for (int shift = 0; shift <= (bold ? 1 : 0); ++shift) {
      bool pen_down = false;
      for (const auto& p : glyph.points) {
        if (p[0] == kHersheyPenUp) {
          pen_down = false;
          continue;
        }
        font->points.push_back({static_cast<int16_t>(p[0] - left + shift),
                                static_cast<int16_t>(p[1] - top), pen_down});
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

// The classic fonts at size 4 (the 1:1 size): TextHeight, and the width of
// kSampleLine, in pixels.
struct ClassicSize {
  int32_t height;
  int32_t width;
};
constexpr std::string_view kSampleLine = "The quick brown fox jumps";
constexpr std::array<ClassicSize, kLastStrokeFont> kClassicSizes = {{
    {31, 443},  // TRIPLEX
    {9, 148},   // SMALL
    {32, 419},  // SANS_SERIF
    {32, 386},  // GOTHIC
    {37, 400},  // SCRIPT
    {35, 352},  // SIMPLEX
    {31, 476},  // TRIPLEX_SCR
    {35, 496},  // COMPLEX
    {55, 654},  // EUROPEAN
    {60, 673},  // BOLD
}};

constexpr int32_t kUnitsDen = 4096;

// The numerator over kUnitsDen that brings measure(size) closest to target
// scaled by every character size 1..10 (the worst relative miss the least), so
// that rounding at the small sizes is weighed too.
template <typename Measure>
int32_t FitUnits(int32_t natural, int32_t target, const Measure& measure) {
  const double ideal = static_cast<double>(target) * kUnitsDen / std::max(natural, 1);
  int32_t best = std::max(1, static_cast<int32_t>(ideal));
  double best_miss = 1e9;
  for (auto num = static_cast<int32_t>(ideal * 0.85); num <= static_cast<int32_t>(ideal * 1.15);
       ++num) {
    if (num < 1) continue;
    double miss = 0;
    for (int size = 1; size <= 10; ++size) {
      const StrokeScale s = ScaleForCharSize(size);
      const double want = static_cast<double>(target) * s.mult_y / s.div_y;
      miss = std::max(miss, std::abs(measure(num, s) - want) / want);
    }
    if (miss < best_miss) {
      best_miss = miss;
      best = num;
    }
  }
  return best;
}

// Scales a font to its classic size: first down, then across.
void FitToClassic(StrokeFont& font, const ClassicSize& classic) {
  font.units_den = kUnitsDen;
  font.units_num = FitUnits(font.height, classic.height, [&](int32_t num, const StrokeScale& s) {
    font.units_num = num;
    return static_cast<double>(StrokeTextHeight(font, s));
  });
  int64_t sample_units = 0;
  for (unsigned char c : kSampleLine) sample_units += font.glyphs[c].advance;
  const auto natural = static_cast<int32_t>(sample_units * font.units_num / kUnitsDen);
  font.across_den = kUnitsDen;
  font.across_num = FitUnits(natural, classic.width, [&](int32_t num, const StrokeScale& s) {
    font.across_num = num;
    return static_cast<double>(StrokeTextWidth(font, kSampleLine, s));
  });
}

}  // namespace

static_assert(kHersheySetCount == kLastStrokeFont - kFirstStrokeFont + 1);

const StrokeFont* BuiltinStrokeFont(int font) {
  if (font < kFirstStrokeFont || font > kLastStrokeFont) return nullptr;
  static const auto fonts = [] {
    std::array<std::unique_ptr<StrokeFont>, kHersheySetCount> made;
    for (int i = 0; i < kHersheySetCount; ++i) {
      const int number = i + kFirstStrokeFont;
      if (kHersheySets[i].stream.empty()) continue;  // built without the data
      auto font = FontFromSet(kHersheySets[i], number == 10);
      FitToClassic(*font, kClassicSizes[static_cast<size_t>(i)]);
      made[static_cast<size_t>(i)] = std::move(font);
    }
    return made;
  }();
  return fonts[static_cast<size_t>(font - kFirstStrokeFont)].get();
}

}  // namespace gfx::detail
