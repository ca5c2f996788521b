// Lines, polylines and the line settings.
#include "graphics/lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/call_trace.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/graph_state.h"
#include "graphics/line_stores.h"
#include "graphics/raster/line_raster.h"
#include "graphics/wrap16.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define REGIONFX_X86_LINE_STORES 1
#endif

namespace gfx {
namespace detail {
namespace {
// The 16-bit patterns of the predefined styles, bit 15 drawn first.
constexpr uint16_t kStylePatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// A solid thin line inside the clip at least twice as wide as tall, where rows
// hold two pixels or more, stored a row at a time; nullptr where the pixel at
// a time walk does it.
template <class Pixel>
using RunsFn = void (*)(Pixel* page, std::ptrdiff_t stride, int x1, int y1, int x2, int y2,
                        Pixel v);

// A single point counts as shallow too, since 0 >= 0.
bool Shallow(int x1, int y1, int x2, int y2) { return std::abs(x2 - x1) >= 2 * std::abs(y2 - y1); }

// Whether a line's pixels, reach pixels wide each side, all lie beyond the
// clip: then it changes nothing.
bool Beyond(const ClipRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t reach) {
  // The bounds are inclusive, hence the strict comparisons. With clip.x0 at 0, a thick vertical
  // line at x = -1 is kept because its widening reaches column 0.
  return std::max(x1, x2) < clip.x0 - reach || std::min(x1, x2) > clip.x1 + reach ||
         std::max(y1, y2) < clip.y0 - reach || std::min(y1, y2) > clip.y1 + reach;
}

// A thick pixel reaches one beyond the one walked.
int32_t Reach() { return Graph().line.thickness == kThickWidth ? 1 : 0; }

#ifdef REGIONFX_X86_LINE_STORES
#define REGIONFX_AVX512 gnu::target("avx512f,avx512bw,bmi2")
// A row's run in masked stores: 64 indexed or 16 RGB pixels a store.
struct Avx512Runs {
  __m512i v;

  // Stopping at 64 rather than 0 leaves the masked store 1 to 64 pixels, so a run of 130 takes two
  // full stores and a mask of 2 bits. With n at 64 the bit count clears nothing and all 64 are
  // stored; with n at 0 the mask is empty.
  [[REGIONFX_AVX512]] void operator()(uint8_t* p, size_t n) const {
    for (; n > 64; n -= 64, p += 64) _mm512_storeu_si512(p, v);
    _mm512_mask_storeu_epi8(p, _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(n)), v);
  }
  [[REGIONFX_AVX512]] void operator()(uint32_t* p, size_t n) const {
    for (; n > 16; n -= 16, p += 16) _mm512_storeu_si512(p, v);
    _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<unsigned>(n))),
                             v);
  }
};

// Flattening pulls StoreLineRuns and the row stores into this one function built for AVX-512. Code
// built without that target could not inline the stores and would make a call for each row.
template <class Pixel>
[[REGIONFX_AVX512, gnu::flatten]] void RunsAvx512(Pixel* page, std::ptrdiff_t stride, int x1,
                                                  int y1, int x2, int y2, Pixel v) {
  const Avx512Runs runs{sizeof(Pixel) == 1 ? _mm512_set1_epi8(static_cast<char>(v))
                                           : _mm512_set1_epi32(static_cast<int>(v))};
  StoreLineRuns(page, stride, x1, y1, x2, y2, runs);
}
#undef REGIONFX_AVX512
#endif

struct Runs {
  RunsFn<uint8_t> indexed;
  RunsFn<uint32_t> rgb;
};

// kFastest falls through to the portable choice when the CPU lacks a needed feature, so it cannot
// fail. kAvx512 does not: it returns false and leaves out as it was. BMI2 is required for the bit
// masks of the tail stores.
bool RunsFor(LineStores stores, Runs& out) {
#ifdef REGIONFX_X86_LINE_STORES
  if ((stores == LineStores::kFastest || stores == LineStores::kAvx512) &&
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("bmi2")) {
    out = {RunsAvx512<uint8_t>, RunsAvx512<uint32_t>};
    return true;
  }
#endif
  if (stores == LineStores::kFastest || stores == LineStores::kPortable) {
    out = {nullptr, nullptr};
    return true;
  }
  return false;
}

// Chosen on first use and returned by reference, so that UseLineStores can replace it. Two null
// pointers mean the portable walk.
Runs& CurrentRuns() {
  static Runs runs = [] {
    Runs r{};
    RunsFor(LineStores::kFastest, r);
    return r;
  }();
  return runs;
}

// A solid thin line inside the clip on a page of either pixel kind.
template <class Pixel>
void StoreInside(RunsFn<Pixel> runs, Pixel* page, std::ptrdiff_t stride, int x1, int y1, int x2,
                 int y2, Pixel v) {
  if (runs != nullptr && Shallow(x1, y1, x2, y2)) return runs(page, stride, x1, y1, x2, y2, v);
  StoreLine(page, stride, x1, y1, x2, y2, v);
}

}  // namespace

bool UseLineStores(LineStores stores) {
  Runs r{};
  if (!RunsFor(stores, r)) return false;
  CurrentRuns() = r;
  return true;
}

// The table covers just the predefined styles, so the user style must be told apart before
// indexing.
uint16_t LinePattern() {
  const LineState& l = Graph().line;
  return l.style == kUserBitLine ? l.pattern : kStylePatterns[l.style];
}

// Solid thin lines take the first store path the writer offers, with Put for each pixel as the
// last resort. Everything else is walked pixel by pixel, because a pattern needs the step number
// and a thick line needs its neighbours. A user pattern of 0xFFFF counts as solid.
void PatternLine(PixelWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint16_t pattern) {
  const int32_t reach = Reach();
  const bool thick = reach != 0;
  const ClipRect clip = out.Clip();
  if (pattern == 0xFFFF && !thick) {
    // A solid thin line: every pixel is Put, so inside the clip each one is a
    // single store, in whichever order.
    if (uint8_t* page = out.UnclippedPage(x1, y1, x2, y2)) {
      StoreInside(CurrentRuns().indexed, page, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1,
                  x2, y2, out.Color());
    } else if (uint32_t* rgb = out.UnclippedRgbPage(x1, y1, x2, y2)) {
      StoreInside(CurrentRuns().rgb, rgb, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2,
                  out.RgbColor());
    } else if (uint8_t* store = out.StorePage()) {
      StoreLineIn(store, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, clip.x0,
                  clip.y0, clip.x1, clip.y1, out.Color());
    } else if (uint32_t* rgb_store = out.RgbStorePage()) {
      StoreLineIn(rgb_store, static_cast<std::ptrdiff_t>(out.Stride()), x1, y1, x2, y2, clip.x0,
                  clip.y0, clip.x1, clip.y1, out.RgbColor());
    } else {
      WalkLineIn(x1, y1, x2, y2, clip.x0, clip.y0, clip.x1, clip.y1,
                 [&](int32_t x, int32_t y, int64_t) { out.Put(x, y); });
    }
    return;
  }
  // Widened to 64 bits because the difference of two 32-bit coordinates may not fit in 32. A tie
  // counts as x-major, so an exact diagonal is thickened up and down.
  const bool x_major = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  auto plot = [&](int32_t x, int32_t y, int64_t k) {
    // Step 0 tests bit 15 and step 16 starts over. With 0xF8F8, steps 0 to 4 are drawn, 5 to 7
    // skipped and 8 to 12 drawn.
    const bool on = ((pattern >> (15 - (k & 15))) & 1) != 0;
    if (!on) return;
    out.Put(x, y);
    if (!thick) return;
    // Widened across the line's major direction.
    if (x_major) {
      out.Put(x, y - 1);
      out.Put(x, y + 1);
    } else {
      out.Put(x - 1, y);
      out.Put(x + 1, y);
    }
  };
  if (clip.Contains(x1, y1) && clip.Contains(x2, y2)) {
    // WalkLine passes no step number, so it is counted here; this works because the walk starts at
    // the line's first point and leaves nothing out.
    int64_t k = 0;
    WalkLine(x1, y1, x2, y2, [&](int x, int y) { plot(x, y, k++); });
    return;
  }
  // The clip grows by reach so that a walked pixel just outside it can still put its side pixel
  // inside.
  WalkLineIn(x1, y1, x2, y2, clip.x0 - reach, clip.y0 - reach, clip.x1 + reach, clip.y1 + reach,
             plot);
}
}  // namespace detail

namespace {
// Takes viewport coordinates and adds the origin in 32 bits, where 16-bit sums could wrap. A line
// wholly outside the clip returns before the writer is built and does not mark the frame changed.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  x1 += ox;
  y1 += oy;
  x2 += ox;
  y2 += oy;
  // Most of a line's cost far off the screen would be the writer's set-up.
  if (detail::Beyond(detail::CurrentClip(), x1, y1, x2, y2, detail::Reach())) return;
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  detail::StyledLine(out, x1, y1, x2, y2);
  out.Finish();
  detail::MarkFrameChanged();
}
}  // namespace

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  if (style > kUserBitLine || (thickness != kNormWidth && thickness != kThickWidth)) {
    g.result = kGrError;
    return;
  }
  // A predefined style stores its table pattern and ignores the argument, so GetLineSettings
  // reports the bits that are drawn. Bad arguments have returned above with the old settings
  // intact.
  g.line = {style, style == kUserBitLine ? pattern : detail::kStylePatterns[style], thickness};
}

LineSettings GetLineSettings() {
  detail::RequireGraphics();
  const detail::LineState& l = detail::Graph().line;
  return {l.style, l.pattern, l.thickness};
}

void SetWriteMode(uint16_t mode) {
  detail::RequireGraphics();
  // Just the low bit counts: 2 acts as 0 and 3 as 1.
  detail::Graph().write_mode = mode & 1;
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("Line", {x1, y1, x2, y2});
  DrawLine(x1, y1, x2, y2);
}

void LineTo(int16_t x, int16_t y) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  // The current point is kept relative to the viewport and moves even when the line is clipped
  // away entirely.
  DrawLine(g.cx, g.cy, x, y);
  g.cx = x;
  g.cy = y;
}

void LineRel(int16_t dx, int16_t dy) {
  detail::RequireGraphics();
  detail::GraphState& g = detail::Graph();
  // Added in 32 bits and then wrapped; the line is drawn to the wrapped point, which also becomes
  // the current one.
  const int16_t x = detail::Wrap16(int32_t{g.cx} + dx);
  const int16_t y = detail::Wrap16(int32_t{g.cy} + dy);
  DrawLine(g.cx, g.cy, x, y);
  g.cx = x;
  g.cy = y;
}

void DrawPoly(std::span<const Point> points) {
  detail::RequireGraphics();
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  // Written as i + 1 < size because size - 1 would wrap on an empty span. The polygon is not
  // closed: n points give n - 1 lines, and the current point stays put.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    detail::StyledLine(out, ox + points[i].x, oy + points[i].y, ox + points[i + 1].x,
                       oy + points[i + 1].y);
  }
  // A lone point has no segment, so it is drawn as a line of no length.
  if (points.size() == 1)
    detail::StyledLine(out, ox + points[0].x, oy + points[0].y, ox + points[0].x, oy + points[0].y);
  out.Finish();
  detail::MarkFrameChanged();
}

}  // namespace gfx
