// Filled polygons.
#include <algorithm>
#include <optional>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/graph_state.h"
#include "graphics/lines.h"
#include "graphics/polygon_stores.h"
#include "graphics/raster/polygon_spans.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define REGIONFX_X86_POLYGON_STORES 1
#endif

namespace gfx {
namespace detail {
namespace {

using OneColourFill = void (*)(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                               const OneColourRgbSpans& spans);
using IndexedFill = void (*)(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                             const IndexedSpans& spans);
struct Fills {
  OneColourFill one_colour;
  IndexedFill indexed;
};

void OneColourPortable(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                       const OneColourRgbSpans& spans) {
  PolygonSpans(vertices, y_min, y_max, [&](int32_t y, int32_t xa, int32_t xb) {
    spans.Fill(y, xa, xb, [&](uint32_t* p, size_t n) { FillPixels32(p, n, spans.colour); });
  });
}

void IndexedPortable(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                     const IndexedSpans& spans) {
  PolygonSpans(vertices, y_min, y_max, [&](int32_t y, int32_t xa, int32_t xb) {
    spans.Fill(y, xa, xb, [](uint8_t* p, size_t n, uint64_t word) { FillPixels(p, n, word); });
  });
}

#ifdef REGIONFX_X86_POLYGON_STORES
#define REGIONFX_AVX512 gnu::target("avx512f,avx512bw,bmi2"), gnu::always_inline
// The spans of one colour in 16-pixel stores, a short one in one masked store.
struct Avx512Spans {
  const OneColourRgbSpans& spans;
  __m512i v;

  [[REGIONFX_AVX512]] void Store(uint32_t* p, size_t n) const {
    if (n < 16) {
      _mm512_mask_storeu_epi32(p, static_cast<__mmask16>((1u << n) - 1), v);
      return;
    }
    if (n > 128) return FillPixels32(p, n, spans.colour);
    for (size_t o = 0; o + 16 < n; o += 16) _mm512_storeu_si512(p + o, v);
    // The last 16, overlapping what is done.
    _mm512_storeu_si512(p + n - 16, v);
  }
  [[gnu::target("avx512f,avx512bw,bmi2")]] void operator()(int32_t y, int32_t xa,
                                                           int32_t xb) const {
    if (!CutToColumns(xa, xb, spans.x0, spans.x1)) return;
    Store(spans.page + static_cast<size_t>(y) * spans.stride + static_cast<size_t>(xa),
          static_cast<size_t>(xb - xa + 1));
  }
};

// The spans of a pattern's rows on an indexed page, 64 pixels a store: the
// pattern repeats every 8 pixels, so one word broadcast serves every store of
// a span, the last in a masked store.
struct Avx512IndexedSpans {
  const IndexedSpans& spans;

  [[REGIONFX_AVX512]] static void Store(uint8_t* p, size_t n, uint64_t word) {
    const __m512i v = _mm512_set1_epi64(static_cast<long long>(word));
    for (; n > 64; n -= 64, p += 64) _mm512_storeu_si512(p, v);
    _mm512_mask_storeu_epi8(p, _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(n)), v);
  }
  [[gnu::target("avx512f,avx512bw,bmi2")]] void operator()(int32_t y, int32_t xa,
                                                           int32_t xb) const {
    if (!CutToColumns(xa, xb, spans.x0, spans.x1)) return;
    Store(spans.page + static_cast<size_t>(y) * spans.stride + static_cast<size_t>(xa),
          static_cast<size_t>(xb - xa + 1),
          RotatePixels(spans.words[static_cast<size_t>(y & 7)], static_cast<unsigned>(xa)));
  }
};

// The whole scan is compiled for AVX-512 so that the stores inline into it: a
// polygon's spans are mostly a few dozen pixels, where a call into the C
// library costs more than the stores.
[[gnu::target("avx512f,avx512bw,bmi2"), gnu::flatten]] void OneColourAvx512(
    std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
    const OneColourRgbSpans& spans) {
  const Avx512Spans store{spans, _mm512_set1_epi32(static_cast<int>(spans.colour))};
  PolygonSpans<Avx512Steps>(vertices, y_min, y_max, store);
}

[[gnu::target("avx512f,avx512bw,bmi2"), gnu::flatten]] void IndexedAvx512(
    std::span<const Vertex> vertices, int32_t y_min, int32_t y_max, const IndexedSpans& spans) {
  PolygonSpans<Avx512Steps>(vertices, y_min, y_max, Avx512IndexedSpans{spans});
}
#undef REGIONFX_AVX512
#endif

std::optional<Fills> FillsFor(PolygonStores stores) {
#ifdef REGIONFX_X86_POLYGON_STORES
  if ((stores == PolygonStores::kFastest || stores == PolygonStores::kAvx512) &&
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("bmi2")) {
    return Fills{OneColourAvx512, IndexedAvx512};
  }
#endif
  if (stores == PolygonStores::kFastest || stores == PolygonStores::kPortable) {
    return Fills{OneColourPortable, IndexedPortable};
  }
  return std::nullopt;
}

Fills& CurrentFills() {
  static Fills fills = *FillsFor(PolygonStores::kFastest);
  return fills;
}

}  // namespace

bool UsePolygonStores(PolygonStores stores) {
  const std::optional<Fills> fills = FillsFor(stores);
  if (!fills) return false;
  CurrentFills() = *fills;
  return true;
}

}  // namespace detail

void FillPoly(std::span<const Point> points) {
  detail::RequireGraphics();
  if (points.empty()) return;
  const int32_t ox = detail::OriginX(), oy = detail::OriginY();
  std::vector<detail::Vertex> vertices;
  vertices.reserve(points.size());
  for (const Point& p : points) vertices.push_back({ox + p.x, oy + p.y});
  const detail::ClipRect clip = detail::CurrentClip();
  const detail::SpanFiller fill;
  // The rows come only within the clip's and each runs left to right, so a fill
  // of one RGB colour, or on an indexed page, needs no more than the columns'
  // clip a span.
  detail::OneColourRgbSpans one{};
  detail::IndexedSpans indexed{};
  if (fill.OneColourRgb(one)) {
    detail::CurrentFills().one_colour(vertices, clip.y0, clip.y1, one);
  } else if (fill.Indexed(indexed)) {
    detail::CurrentFills().indexed(vertices, clip.y0, clip.y1, indexed);
  } else {
    detail::PolygonSpans(vertices, clip.y0, clip.y1,
                         [&](int32_t y, int32_t xa, int32_t xb) { fill.Fill(y, xa, xb); });
  }
  const detail::GraphState& g = detail::Graph();
  detail::PixelWriter out(g.color, g.write_mode == kXorMode);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const detail::Vertex& a = vertices[i];
    const detail::Vertex& b = vertices[(i + 1) % vertices.size()];
    detail::StyledLine(out, a.x, a.y, b.x, b.y);
  }
  out.Finish();
  detail::MarkFrameChanged();
}

}  // namespace gfx
