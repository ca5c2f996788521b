// Stroked-font geometry: measuring a text and walking its pen strokes, in
// 64-bit font units, scaled to pixels only at the end.
#include "graphics/fonts/stroke_font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numeric>

#include "graphics/fonts/stroke_font_data.h"

namespace gfx::detail {
namespace {

// Font units to pixels: the font's own unit size times the caller's scale,
// magnitudes only, so that every stroke stays on the box's side of the origin.
struct UnitScale {
  int64_t num;
  int64_t den;
};

UnitScale Combined(const StrokeFont& font, const StrokeScale& scale, bool vertical) {
  const int64_t mult = std::llabs(vertical ? scale.mult_y : scale.mult_x);
  const int64_t div = std::max<int64_t>(std::llabs(vertical ? scale.div_y : scale.div_x), 1);
  if (vertical) return {mult * font.units_num, div * font.units_den};
  return {mult * font.units_num * font.across_num, div * font.units_den * font.across_den};
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// floor(units * num / den), or ceil with round_up, saturated to 32 bits.
int32_t ToPixels(int64_t units, UnitScale s, bool round_up = false) {
  int64_t product = 0;
  if (__builtin_mul_overflow(units, s.num, &product)) {
    return (units < 0) ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  int64_t q = product / s.den;
  const int64_t r = product % s.den;
  if (r != 0 && (r < 0) != round_up) q += round_up ? 1 : -1;
  return Saturate(q);
}

// floor(units * num / den) as ToPixels gives it, without a 64-bit division:
// below 2^50 the product times the reciprocal is within a quarter of the
// quotient, and exact integer checks settle the last step.
class FloorScale {
 public:
  explicit FloorScale(UnitScale s) : s_(s), inverse_(1.0 / static_cast<double>(s.den)) {}

  int32_t operator()(int64_t units) const {
    constexpr int64_t kExact = int64_t{1} << 50;
    int64_t product = 0;
    if (__builtin_mul_overflow(units, s_.num, &product) || product <= -kExact ||
        product >= kExact) {
      return ToPixels(units, s_);
    }
    auto q = static_cast<int64_t>(static_cast<double>(product) * inverse_);
    while (q * s_.den > product) --q;
    while ((q + 1) * s_.den <= product) ++q;
    return Saturate(q);
  }

 private:
  UnitScale s_;
  double inverse_;
};

// v * num as q * den + r with 0 <= r < den, for a font's coordinates v: each
// small value divided once per text and kept in a table. A glyph's x at
// pen + v is then the pen's quotient plus v's, plus one when the two remainders
// reach den, as floor((pen + v) * num / den) is. Used only where every part
// stays far inside 32 bits, so nothing needs saturating.
class SplitCoordinates {
 public:
  struct Split {
    int32_t q, r;  // r < 0: not worked out yet
  };

  explicit SplitCoordinates(UnitScale s)
      : den_(static_cast<int32_t>(std::min<int64_t>(s.den, kLimit))),
        num_(static_cast<int32_t>(std::min<int64_t>(s.num, kLimit))),
        usable_(s.num < kLimit && s.den < kLimit && s.num <= s.den * (int64_t{1} << 20)) {
    table_.fill({0, -1});
  }

  // The pen's split, when it and every table value sum inside 32 bits.
  bool SplitPen(int64_t pen, Split& out) const {
    int64_t product = 0;
    if (!usable_ || __builtin_mul_overflow(pen, int64_t{num_}, &product)) return false;
    int64_t q = product / den_, r = product % den_;
    if (r < 0) {
      r += den_;
      --q;
    }
    if (q <= -kBound || q >= kBound) return false;
    out = {static_cast<int32_t>(q), static_cast<int32_t>(r)};
    return true;
  }
  // A point's value, false when it lies outside the table.
  bool Point(int32_t v, Split& out) {
    const auto at = static_cast<size_t>(v + kHalf);
    if (at >= kTable) return false;
    Split& s = table_[at];
    if (s.r < 0) {
      const int64_t product = int64_t{v} * num_;  // below 2^29 den
      int64_t q = product / den_, r = product % den_;
      if (r < 0) {
        r += den_;
        --q;
      }
      s = {static_cast<int32_t>(q), static_cast<int32_t>(r)};
    }
    out = s;
    return true;
  }
  int32_t Sum(Split pen, Split point) const {
    return pen.q + point.q + (pen.r >= den_ - point.r ? 1 : 0);
  }

 private:
  static constexpr int64_t kLimit = int64_t{1} << 30;
  static constexpr int64_t kBound = int64_t{1} << 30;
  static constexpr int32_t kHalf = 128;  // a .CHR font's 7 bits, with room
  static constexpr size_t kTable = 2 * kHalf;
  int32_t den_, num_;
  bool usable_;
  std::array<Split, kTable> table_;
};

const StrokeFont::Glyph* GlyphOf(const StrokeFont& font, unsigned char code) {
  const StrokeFont::Glyph& glyph = font.glyphs[code];
  return glyph.present ? &glyph : nullptr;
}

int64_t AdvanceUnits(const StrokeFont& font, std::string_view text) {
  int64_t units = 0;
  for (unsigned char code : text) {
    const StrokeFont::Glyph* glyph = GlyphOf(font, code);
    units += glyph != nullptr ? glyph->advance : font.missing_advance;
  }
  return units;
}

}  // namespace

StrokeScale ScaleForCharSize(int charsize) {
  // Size 4 is the font as designed; the others in the classic steps.
  static constexpr StrokeScale kSizes[10] = {
      {3, 5, 3, 5}, {2, 3, 2, 3}, {3, 4, 3, 4}, {1, 1, 1, 1}, {4, 3, 4, 3},
      {5, 3, 5, 3}, {2, 1, 2, 1}, {5, 2, 5, 2}, {3, 1, 3, 1}, {4, 1, 4, 1},
  };
  return kSizes[std::clamp(charsize, 1, 10) - 1];
}

int32_t StrokeTextWidth(const StrokeFont& font, std::string_view text, const StrokeScale& scale) {
  return ToPixels(AdvanceUnits(font, text), Combined(font, scale, false), true);
}

int32_t StrokeTextHeight(const StrokeFont& font, const StrokeScale& scale) {
  return ToPixels(font.height, Combined(font, scale, true), true);
}

int32_t StrokeTextBaseline(const StrokeFont& font, const StrokeScale& scale) {
  return ToPixels(font.baseline, Combined(font, scale, true));
}

void StrokeTextWith(const StrokeFont& font, std::string_view text, const StrokeScale& scale,
                    void (*emit)(void*, const Stroke*, size_t), void* context) {
  const FloorScale sx(Combined(font, scale, false));
  const FloorScale sy(Combined(font, scale, true));
  SplitCoordinates split_x(Combined(font, scale, false));
  SplitCoordinates split_y(Combined(font, scale, true));
  SplitCoordinates::Split zero{0, 0};
  const bool y_splits = split_y.SplitPen(0, zero);
  Stroke batch[64];
  size_t n = 0;
  int64_t pen = 0;
  for (unsigned char code : text) {
    const StrokeFont::Glyph* glyph = GlyphOf(font, code);
    if (glyph == nullptr) {
      pen += font.missing_advance;
      continue;
    }
    SplitCoordinates::Split origin{0, 0};
    const bool splits = y_splits && split_x.SplitPen(pen, origin);
    // A glyph's first draw starts from its origin on the baseline.
    int32_t x = sx(pen);
    int32_t y = sy(font.baseline);
    for (uint32_t i = 0; i < glyph->count; ++i) {
      const StrokeFont::Point& p = font.points[glyph->first + i];
      SplitCoordinates::Split at_x{}, at_y{};
      int32_t px = 0, py = 0;
      if (splits && split_x.Point(p.x, at_x) && split_y.Point(p.y, at_y)) {
        px = split_x.Sum(origin, at_x);
        py = split_y.Sum(zero, at_y);
      } else {
        // The pen far out, a coordinate beyond the table or a scale far from
        // any font's take the general way.
        px = sx(pen + p.x);
        py = sy(p.y);
      }
      // Written always and kept only when the pen draws: whether it does is
      // no pattern a branch could learn.
      batch[n] = Stroke{x, y, px, py};
      n += p.draw ? 1 : 0;
      if (n == std::size(batch)) {
        emit(context, batch, n);
        n = 0;
      }
      x = px;
      y = py;
    }
    pen += glyph->advance;
  }
  if (n > 0) emit(context, batch, n);
}

namespace {
// v = q * den + r with 0 <= r < den, for den > 0.
void FloorSplit(int64_t v, int64_t den, int64_t& q, int64_t& r) {
  q = v / den;
  r = v % den;
  if (r < 0) {
    r += den;
    --q;
  }
}

// Below these a point's coordinate (16 bits) times a factor fits in 64 bits
// with room, and every pixel offset lies far inside 32 bits.
constexpr int64_t kFactorLimit = int64_t{1} << 40;
constexpr int64_t kPixelLimit = int64_t{1} << 29;
}  // namespace

StrokeLayout::StrokeLayout(const StrokeFont& font, const StrokeScale& scale) : font_(font) {
  const UnitScale across = Combined(font, scale, false), down = Combined(font, scale, true);
  // In lowest terms, so that equal factors (32767/32767) cost no range.
  const int64_t gx = std::gcd(across.num, across.den), gy = std::gcd(down.num, down.den);
  num_x_ = across.num / std::max<int64_t>(gx, 1);
  den_x_ = across.den / std::max<int64_t>(gx, 1);
  num_y_ = down.num / std::max<int64_t>(gy, 1);
  den_y_ = down.den / std::max<int64_t>(gy, 1);
  // A point lies within 2^15 units of its glyph's origin, so a stretch below
  // 2^14 keeps its pixels below kPixelLimit.
  usable_ = num_x_ < kFactorLimit && den_x_ < kFactorLimit && num_y_ < kFactorLimit &&
            den_y_ < kFactorLimit && num_x_ <= (den_x_ << 14) && num_y_ <= (den_y_ << 14);
  if (!usable_) return;
  for (size_t code = 0; code < advances_.size(); ++code) {
    const StrokeFont::Glyph* glyph = GlyphOf(font, static_cast<unsigned char>(code));
    const int64_t advance = glyph != nullptr ? glyph->advance : font.missing_advance;
    max_advance_ = std::max<int64_t>(max_advance_, std::llabs(advance));
    int64_t product = 0;
    if (__builtin_mul_overflow(advance, num_x_, &product)) {
      usable_ = false;
      return;
    }
    FloorSplit(product, den_x_, advances_[code].q, advances_[code].r);
  }
  // The baseline is a coordinate like the points' (16 bits in any real font).
  if (std::llabs(font.baseline) > std::numeric_limits<int16_t>::max() + 1) {
    usable_ = false;
    return;
  }
  int64_t r = 0, baseline = 0;
  FloorSplit(int64_t{font.baseline} * num_y_, den_y_, baseline, r);
  usable_ = std::llabs(baseline) < kPixelLimit;
  baseline_y_ = static_cast<int32_t>(baseline);
  int64_t units_x = 0, units_y = std::llabs(font.baseline);
  for (const StrokeFont::Point& p : font.points) {
    units_x = std::max<int64_t>(units_x, std::abs(p.x));
    units_y = std::max<int64_t>(units_y, std::abs(p.y));
  }
  reach_ = std::max(units_x * num_x_ / den_x_, units_y * num_y_ / den_y_) + 1;
}

bool StrokeLayout::Holds(size_t length) const {
  if (!usable_ || static_cast<uint64_t>(length) > (uint64_t{1} << 32)) return false;
  // The pen never strays further than length advances of the widest glyph.
  int64_t units = 0, product = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(length), max_advance_, &units) ||
      __builtin_mul_overflow(units, num_x_, &product)) {
    return false;
  }
  return product / den_x_ < kPixelLimit;
}

void StrokeLayout::SplitGlyph(unsigned char code, std::vector<SplitPoint>& points) const {
  points.clear();
  const StrokeFont::Glyph* glyph = GlyphOf(font_, code);
  if (glyph == nullptr) return;
  for (uint32_t i = 0; i < glyph->count; ++i) {
    const StrokeFont::Point& p = font_.points[glyph->first + i];
    SplitPoint s{};
    FloorSplit(int64_t{p.x} * num_x_, den_x_, s.q, s.r);
    int64_t y = 0, r = 0;
    FloorSplit(int64_t{p.y} * num_y_, den_y_, y, r);
    s.y = static_cast<int32_t>(y);
    s.draw = p.draw;
    points.push_back(s);
  }
}

void StrokeLayout::Steps(std::span<const SplitPoint> points, std::vector<int64_t>& steps) const {
  steps.clear();
  // floor((pen + v) * scale) is one more than the sum of the two floors once
  // the remainders reach den.
  for (const SplitPoint& p : points) {
    if (p.r > 0) steps.push_back(den_x_ - p.r);
  }
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
}

void StrokeLayout::GlyphStrokes(std::span<const SplitPoint> points, int64_t phase,
                                std::vector<Stroke>& strokes) const {
  // As StrokeText: the first draw starts from the origin on the baseline.
  int32_t x = 0, y = baseline_y_;
  for (const SplitPoint& p : points) {
    const auto px = static_cast<int32_t>(p.q + (p.r > 0 && phase >= den_x_ - p.r ? 1 : 0));
    if (p.draw) strokes.push_back({x, y, px, p.y});
    x = px;
    y = p.y;
  }
}

void StrokeFontDeleter::operator()(const StrokeFont* font) const { delete font; }

}  // namespace gfx::detail
