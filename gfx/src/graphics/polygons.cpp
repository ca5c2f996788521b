// Filled polygons.
#include <algorithm>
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

void OneColourPortable(std::span<const Vertex> vertices, int32_t y_min, int32_t y_max,
                       const OneColourRgbSpans& spans) {
  PolygonSpans(vertices, y_min, y_max, [&](int32_t y, int32_t xa, int32_t xb) {
    spans.Fill(y, xa, xb, [&](uint32_t* p, size_t n) { FillPixels32(p, n, spans.colour); });
  });
}

#ifdef REGIONFX_X86_POLYGON_STORES
#define REGIONFX_AVX512 gnu::target("avx512f"), gnu::always_inline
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
  [[gnu::target("avx512f")]] void operator()(int32_t y, int32_t xa, int32_t xb) const {
    xa = std::max(xa, spans.x0);
    xb = std::min(xb, spans.x1);
    if (xa > xb) return;
    Store(spans.page + static_cast<size_t>(y) * spans.stride + static_cast<size_t>(xa),
          static_cast<size_t>(xb - xa + 1));
  }
};

// The whole scan is compiled for AVX-512 so that the stores inline into it: a
// polygon's spans are mostly a few dozen pixels, where a call into the C
// library costs more than the stores.
[[gnu::target("avx512f"), gnu::flatten]] void OneColourAvx512(std::span<const Vertex> vertices,
                                                              int32_t y_min, int32_t y_max,
                                                              const OneColourRgbSpans& spans) {
  const Avx512Spans store{spans, _mm512_set1_epi32(static_cast<int>(spans.colour))};
  PolygonSpans(vertices, y_min, y_max, store);
}
#undef REGIONFX_AVX512
#endif

OneColourFill FillFor(PolygonStores stores) {
#ifdef REGIONFX_X86_POLYGON_STORES
  if ((stores == PolygonStores::kFastest || stores == PolygonStores::kAvx512) &&
      __builtin_cpu_supports("avx512f")) {
    return OneColourAvx512;
  }
#endif
  if (stores == PolygonStores::kFastest || stores == PolygonStores::kPortable) {
    return OneColourPortable;
  }
  return nullptr;
}

OneColourFill& OneColour() {
  static OneColourFill fill = FillFor(PolygonStores::kFastest);
  return fill;
}

}  // namespace

bool UsePolygonStores(PolygonStores stores) {
  const OneColourFill fill = FillFor(stores);
  if (fill == nullptr) return false;
  OneColour() = fill;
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
  // of one RGB colour needs no more than the columns' clip a span.
  detail::OneColourRgbSpans one{};
  if (fill.OneColourRgb(one)) {
    detail::OneColour()(vertices, clip.y0, clip.y1, one);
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
