// Stroked glyphs kept as the pixels their strokes light, one row run at a time,
// for the fonts, sizes and directions texts were lately drawn in.
//
// A glyph's strokes relative to its pen's pixel depend only on the step its
// pen's phase has reached (see StrokeLayout), and a line's pixels move with
// its ends, so the pixels of a glyph drawn once serve every later text that
// places it at the same step: drawing it again is one fill per run, with no
// geometry and no line walk. The runs are the very pixels WalkLine gives for
// the glyph's strokes, each once; they suit texts that set pixels (in any
// order), not texts that flip them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/fonts/stroke_font.h"

namespace gfx::detail {

// Pixels x0..x1 of row dy, relative to the glyph's anchor.
struct GlyphRun {
  int32_t dy, x0, x1;
};

// The same runs as offsets from the anchor's pixel in a page of the set's
// stride and pixel size. A run of n pixels with w < n <= 2w, for w a power of
// two whose pixels fill at most 8 bytes, is two stores of w pixels that may
// overlap: at its first pixel and at its last w. Longer runs are spans.
struct GlyphEnds {
  int32_t first, last;
};
struct GlyphSpan {
  int32_t at, length;
};

// Store widths 1, 2, 4 and 8 pixels (as far as 8 bytes hold them).
inline constexpr size_t kStoreWidths = 4;

// A glyph's runs, and the box they lie in (relative to its anchor, inclusive;
// x0 > x1 when the glyph draws nothing).
struct GlyphShape {
  std::span<const GlyphRun> runs;
  std::array<std::span<const GlyphEnds>, kStoreWidths> pairs;  // by store width 1 << i
  std::span<const GlyphSpan> long_runs;                        // past 8 bytes twice
  int32_t x0, y0, x1, y1;
};

// The glyphs of one font at one scale and direction. A horizontal glyph's
// anchor is its pen's pixel on the box's top row; a vertical glyph (the
// horizontal one turned counter-clockwise) anchors on the box's left column,
// on the box's bottom row less the pen's pixel.
class GlyphRunSet {
 public:
  // Pixels any point of a kept glyph lies from its anchor at most.
  static constexpr int32_t kMaxExtent = 2048;

  // stride: pixels from one row of the page to the next; pixel_bytes: 1 or 4.
  GlyphRunSet(const StrokeFont& font, const StrokeScale& scale, bool vertical, size_t stride,
              size_t pixel_bytes);

  bool Matches(const StrokeFont& font, const StrokeScale& scale, bool vertical, size_t stride,
               size_t pixel_bytes) const;
  const StrokeLayout& Layout() const { return layout_; }
  size_t Stride() const { return stride_; }
  // Whether the font's glyphs at this scale are small enough to keep.
  bool Keeps() const { return keeps_; }
  // The shape of code with its pen at that phase (0 <= phase <
  // Layout().PhaseLimit()); empty for a code the font lacks. The runs stay
  // valid until the next call.
  GlyphShape Shape(unsigned char code, int64_t phase);

 private:
  struct Kept {
    uint32_t first, count;                                      // into runs_
    std::array<uint32_t, kStoreWidths> first_pair, pair_count;  // into ends_
    uint32_t first_long, long_count;                            // into spans_
    int32_t x0, y0, x1, y1;
  };
  struct Glyph {
    bool stepped = false;
    std::vector<StrokeLayout::SplitPoint> points;
    std::vector<int64_t> steps;     // from StrokeLayout::Steps
    std::vector<int32_t> shape_at;  // per step reached: into shapes_, -1 not made
    // The phases lo <= phase < hi of the step last asked for, and its shape.
    int64_t lo = 0, hi = 0;
    int32_t last = -1;
  };
  int32_t Make(const Glyph& glyph, int64_t phase);

  const StrokeFont* font_;
  StrokeScale scale_;
  bool vertical_;
  size_t stride_;
  size_t pixel_bytes_;
  StrokeLayout layout_;
  bool keeps_ = false;
  std::array<Glyph, 256> glyphs_;
  std::vector<Kept> shapes_;
  std::vector<GlyphRun> runs_;
  std::array<std::vector<GlyphEnds>, kStoreWidths> ends_;
  std::vector<GlyphSpan> spans_;
  std::vector<Stroke> strokes_;   // scratch for Make
  std::vector<uint64_t> pixels_;  // scratch for Make
  std::vector<uint8_t> grid_;     // scratch for Make
};

// The kept set for that font, scale and direction, made when missing (the
// least recently made one giving way); nullptr when the layout does not hold
// for a text of `length` characters or the glyphs are too large to keep.
// Valid until the next call here or to ForgetGlyphRuns.
GlyphRunSet* GlyphRunsFor(const StrokeFont& font, const StrokeScale& scale, bool vertical,
                          size_t stride, size_t pixel_bytes, size_t length);

// Drops every kept glyph: a font may be freed after this.
void ForgetGlyphRuns();

}  // namespace gfx::detail
