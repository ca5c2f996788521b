// Glyphs kept as row runs: made from the glyph's strokes on first use at a
// step, found again by a search among the glyph's steps.
#include "graphics/fonts/glyph_runs.h"

#include <algorithm>
#include <memory>

#include "graphics/raster/line_raster.h"

namespace gfx::detail {
namespace {

// Runs one set keeps at most (with their stores, about 5 MB: a font's glyphs
// at size 4 at all their steps); past it the set starts over.
constexpr size_t kMaxRuns = size_t{1} << 18;
// Glyphs up to this many pixels in their box are made in a grid of bytes.
constexpr size_t kGridPixels = size_t{1} << 16;
// Sets kept at once: the fonts, sizes and directions a screen mixes.
constexpr size_t kSets = 4;

// A pixel relative to the anchor as one sortable key, rows first.
constexpr int64_t kBias = int64_t{1} << 20;
uint64_t KeyOf(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(y + kBias) << 32) | static_cast<uint64_t>(x + kBias);
}
int32_t RowOf(uint64_t key) {
  return static_cast<int32_t>(static_cast<int64_t>(key >> 32) - kBias);
}
int32_t ColumnOf(uint64_t key) {
  return static_cast<int32_t>(static_cast<int64_t>(key & 0xFFFFFFFFU) - kBias);
}

struct KeptSets {
  std::array<std::unique_ptr<GlyphRunSet>, kSets> sets;
  size_t next = 0;  // the slot the next new set takes
};

KeptSets& Kept() {
  static KeptSets kept;
  return kept;
}

}  // namespace

GlyphRunSet::GlyphRunSet(const StrokeFont& font, const StrokeScale& scale, bool vertical,
                         size_t stride, size_t pixel_bytes)
    : font_(&font),
      scale_(scale),
      vertical_(vertical),
      stride_(stride),
      pixel_bytes_(pixel_bytes),
      layout_(font, scale) {
  // Offsets within a glyph's reach stay far inside 32 bits.
  keeps_ = layout_.Holds(0) && layout_.Reach() <= kMaxExtent && stride <= (size_t{1} << 18) &&
           (pixel_bytes == 1 || pixel_bytes == 4);
}

bool GlyphRunSet::Matches(const StrokeFont& font, const StrokeScale& scale, bool vertical,
                          size_t stride, size_t pixel_bytes) const {
  return font_ == &font && vertical_ == vertical && stride_ == stride &&
         pixel_bytes_ == pixel_bytes && scale_.mult_x == scale.mult_x &&
         scale_.div_x == scale.div_x && scale_.mult_y == scale.mult_y &&
         scale_.div_y == scale.div_y;
}

GlyphShape GlyphRunSet::Shape(unsigned char code, int64_t phase) {
  Glyph& glyph = glyphs_[code];
  int32_t at = glyph.last;
  if (at < 0 || phase < glyph.lo || phase >= glyph.hi) {
    if (!glyph.stepped) {
      layout_.SplitGlyph(code, glyph.points);
      layout_.Steps(glyph.points, glyph.steps);
      glyph.shape_at.assign(glyph.steps.size() + 1, -1);
      glyph.stepped = true;
    }
    const auto step = static_cast<size_t>(
        std::upper_bound(glyph.steps.begin(), glyph.steps.end(), phase) - glyph.steps.begin());
    // Any phase of the step gives the same strokes; its first will do.
    const int64_t lo = step == 0 ? 0 : glyph.steps[step - 1];
    at = glyph.shape_at[step];
    if (at < 0) {
      at = Make(glyph, lo);
      glyph.shape_at[step] = at;
    }
    glyph.lo = lo;
    glyph.hi = step < glyph.steps.size() ? glyph.steps[step] : layout_.PhaseLimit();
    glyph.last = at;
  }
  const Kept& k = shapes_[static_cast<size_t>(at)];
  GlyphShape shape{std::span<const GlyphRun>(runs_).subspan(k.first, k.count),
                   {},
                   std::span<const GlyphSpan>(spans_).subspan(k.first_long, k.long_count),
                   k.x0,
                   k.y0,
                   k.x1,
                   k.y1};
  for (size_t w = 0; w < kStoreWidths; ++w) {
    shape.pairs[w] = std::span<const GlyphEnds>(ends_[w]).subspan(k.first_pair[w], k.pair_count[w]);
  }
  return shape;
}

int32_t GlyphRunSet::Make(const Glyph& glyph, int64_t phase) {
  if (runs_.size() > kMaxRuns) {
    runs_.clear();
    for (auto& e : ends_) e.clear();
    spans_.clear();
    shapes_.clear();
    for (Glyph& g : glyphs_) {
      std::fill(g.shape_at.begin(), g.shape_at.end(), -1);
      g.last = -1;
    }
  }
  strokes_.clear();
  layout_.GlyphStrokes(glyph.points, phase, strokes_);
  Kept k{};
  k.first = static_cast<uint32_t>(runs_.size());
  for (size_t w = 0; w < kStoreWidths; ++w) {
    k.first_pair[w] = static_cast<uint32_t>(ends_[w].size());
  }
  k.first_long = static_cast<uint32_t>(spans_.size());
  k.x0 = k.y0 = 1;  // empty until a stroke comes
  for (Stroke& s : strokes_) {
    // Turned counter-clockwise, the unturned x running up from the anchor.
    if (vertical_) s = {s.y1, -s.x1, s.y2, -s.x2};
    // A line's pixels lie in the box of its ends, and its ends are pixels.
    if (k.x0 > k.x1) {
      k.x0 = k.x1 = s.x1;
      k.y0 = k.y1 = s.y1;
    }
    k.x0 = std::min({k.x0, s.x1, s.x2});
    k.x1 = std::max({k.x1, s.x1, s.x2});
    k.y0 = std::min({k.y0, s.y1, s.y2});
    k.y1 = std::max({k.y1, s.y1, s.y2});
  }
  auto add = [&](int32_t y, int32_t x0, int32_t x1) {
    if (runs_.size() > k.first && runs_.back().dy == y && runs_.back().x1 + 1 == x0) {
      runs_.back().x1 = x1;
    } else {
      runs_.push_back({y, x0, x1});
    }
  };
  const auto width = static_cast<size_t>(k.x1 - k.x0 + 1);
  const auto height = static_cast<size_t>(k.y1 - k.y0 + 1);
  if (k.x0 > k.x1) {
    // Nothing drawn.
  } else if (width * height <= kGridPixels) {
    // Small glyphs (all but the largest sizes): marked in a grid, read row by row.
    grid_.assign(width * height, 0);
    for (const Stroke& s : strokes_) {
      WalkLineSet(s.x1, s.y1, s.x2, s.y2, [&](int x, int y) {
        grid_[static_cast<size_t>(y - k.y0) * width + static_cast<size_t>(x - k.x0)] = 1;
      });
    }
    for (size_t row = 0; row < height; ++row) {
      const uint8_t* cells = grid_.data() + row * width;
      for (size_t x = 0; x < width; ++x) {
        if (cells[x] == 0) continue;
        size_t end = x;
        while (end + 1 < width && cells[end + 1] != 0) ++end;
        add(k.y0 + static_cast<int32_t>(row), k.x0 + static_cast<int32_t>(x),
            k.x0 + static_cast<int32_t>(end));
        x = end;
      }
    }
  } else {
    pixels_.clear();
    for (const Stroke& s : strokes_) {
      WalkLineSet(s.x1, s.y1, s.x2, s.y2, [&](int x, int y) { pixels_.push_back(KeyOf(x, y)); });
    }
    std::sort(pixels_.begin(), pixels_.end());
    pixels_.erase(std::unique(pixels_.begin(), pixels_.end()), pixels_.end());
    for (const uint64_t key : pixels_) add(RowOf(key), ColumnOf(key), ColumnOf(key));
  }
  k.count = static_cast<uint32_t>(runs_.size() - k.first);
  const auto stride = static_cast<int32_t>(stride_);
  const auto widest = static_cast<int32_t>(8 / pixel_bytes_);
  for (size_t i = k.first; i < runs_.size(); ++i) {
    const GlyphRun& r = runs_[i];
    const int32_t at = r.dy * stride + r.x0, length = r.x1 - r.x0 + 1;
    if (length > 2 * widest) {
      spans_.push_back({at, length});
      continue;
    }
    size_t w = 0;
    while (2 << w < length) ++w;
    ends_[w].push_back({at, at + length - (1 << w)});
  }
  for (size_t w = 0; w < kStoreWidths; ++w) {
    k.pair_count[w] = static_cast<uint32_t>(ends_[w].size() - k.first_pair[w]);
  }
  k.long_count = static_cast<uint32_t>(spans_.size() - k.first_long);
  shapes_.push_back(k);
  return static_cast<int32_t>(shapes_.size() - 1);
}

GlyphRunSet* GlyphRunsFor(const StrokeFont& font, const StrokeScale& scale, bool vertical,
                          size_t stride, size_t pixel_bytes, size_t length) {
  KeptSets& kept = Kept();
  GlyphRunSet* set = nullptr;
  for (const auto& s : kept.sets) {
    if (s != nullptr && s->Matches(font, scale, vertical, stride, pixel_bytes)) set = s.get();
  }
  if (set == nullptr) {
    auto& slot = kept.sets[kept.next];
    kept.next = (kept.next + 1) % kSets;
    slot = std::make_unique<GlyphRunSet>(font, scale, vertical, stride, pixel_bytes);
    set = slot.get();
  }
  return set->Keeps() && set->Layout().Holds(length) ? set : nullptr;
}

void ForgetGlyphRuns() {
  KeptSets& kept = Kept();
  for (auto& s : kept.sets) s.reset();
  kept.next = 0;
}

}  // namespace gfx::detail
