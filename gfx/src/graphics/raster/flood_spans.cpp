// A span fill over a bit mask of the rectangle, a 64-bit word per 64 pixels:
// border pixels and pixels already in a span are set in it, so the search for a
// span's ends and for the open runs beside it reads 64 pixels at a time.
#include "graphics/raster/flood_spans.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "graphics/pixel_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

// Bits at and above x mod 64.
uint64_t From(int32_t x) { return kAll << (x & 63); }

// Bit i set where in[i] is the border colour, for i < n <= 64.
uint64_t BorderBits(const uint8_t* in, int32_t n, uint8_t border) {
  uint64_t bits = 0;
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i b = _mm_set1_epi8(static_cast<char>(border));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)));
    bits |= uint64_t{m} << i;
  }
#endif
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = LoadPixels8(in + i) ^ (kEachPixel * border);  // 0 bytes: the border
    // The top bit of each byte: whether it is nonzero, no carry crossing bytes.
    const uint64_t ones = (((((v & kLow7) + kLow7) | v) >> 7) & kEachPixel) ^ kEachPixel;
    // Pixel k's bit to bit 56 + k, no two partial products meeting.
    bits |= ((ones * 0x0102040810204080ull) >> 56) << i;
  }
  for (; i < n; ++i) {
    if (in[i] == border) bits |= uint64_t{1} << i;
  }
  return bits;
}

// A row of the mask. Each row has at least one bit past the rectangle's width,
// set, so a search to the right always stops inside the row.
struct MaskRow {
  uint64_t* w;

  bool Test(int32_t x) const { return ((w[x >> 6] >> (x & 63)) & 1) != 0; }

  // The first set bit at or after x.
  int32_t NextSet(int32_t x) const {
    int32_t i = x >> 6;
    uint64_t v = w[i] & From(x);
    while (v == 0) v = w[++i];
    return i * 64 + std::countr_zero(v);
  }

  // The first clear bit at or after x, or end if there is none before end.
  int32_t NextClear(int32_t x, int32_t end) const {
    int32_t i = x >> 6;
    const int32_t last = (end - 1) >> 6;
    uint64_t v = ~w[i] & From(x);
    while (v == 0) {
      if (++i > last) return end;
      v = ~w[i];
    }
    const int32_t at = i * 64 + std::countr_zero(v);
    return at < end ? at : end;
  }

  // The last set bit before x, or -1.
  int32_t PrevSet(int32_t x) const {
    int32_t i = x >> 6;
    uint64_t v = w[i] & ~From(x);
    while (v == 0) {
      if (--i < 0) return -1;
      v = w[i];
    }
    return i * 64 + 63 - std::countl_zero(v);
  }

  // Sets bits a .. b, a <= b.
  void Set(int32_t a, int32_t b) const {
    const int32_t i = a >> 6, j = b >> 6;
    const uint64_t head = From(a), tail = kAll >> (63 - (b & 63));
    if (i == j) {
      w[i] |= head & tail;
      return;
    }
    w[i] |= head;
    for (int32_t k = i + 1; k < j; ++k) w[k] = kAll;
    w[j] |= tail;
  }
};
}  // namespace

void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                const std::function<void(int32_t, int32_t, int32_t)>& emit) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  const int32_t width = area.x1 - area.x0 + 1;
  const int32_t height = area.y1 - area.y0 + 1;
  const int32_t words = width / 64 + 1;
  // Set where a pixel is border or already taken; the region's pixels may keep
  // any colour, so the picture itself cannot say which were taken.
  std::vector<uint64_t> mask(static_cast<size_t>(words) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in =
        area.pixels + static_cast<size_t>(area.y0 + y) * area.stride + static_cast<size_t>(area.x0);
    uint64_t* out = &mask[static_cast<size_t>(y) * static_cast<size_t>(words)];
    for (int32_t i = 0; i < words - 1; ++i) out[i] = BorderBits(in + i * 64, 64, border);
    const int32_t rest = width - (words - 1) * 64;  // 0 .. 63
    out[words - 1] = BorderBits(in + (words - 1) * 64, rest, border) | From(rest);
  }
  auto row = [&](int32_t y) {
    return MaskRow{&mask[static_cast<size_t>(y) * static_cast<size_t>(words)]};
  };
  struct Seed {
    int32_t x, y;              // within the rectangle
    int32_t from_y;            // the row of the span that pushed it
    int32_t from_x0, from_x1;  // that span, empty for the first seed
  };
  // A seed is pushed once per open run beside a span, and every span takes its
  // pixels for good, so the list stays within a few times the area.
  std::vector<Seed> work;
  work.reserve(static_cast<size_t>(height) * 4);
  work.push_back({seed_x - area.x0, seed_y - area.y0, -1, 0, -1});
  // Pushes a seed per open run of row ny within [a, b].
  auto open_runs = [&](const MaskRow n, int32_t ny, int32_t a, int32_t b, int32_t y, int32_t l,
                       int32_t r) {
    for (int32_t x = a; x <= b;) {
      x = n.NextClear(x, b + 1);
      if (x > b) break;
      work.push_back({x, ny, y, l, r});
      x = n.NextSet(x);
    }
  };
  while (!work.empty()) {
    const Seed s = work.back();
    work.pop_back();
    const MaskRow r = row(s.y);
    if (r.Test(s.x)) continue;
    const int32_t left = r.PrevSet(s.x) + 1;
    const int32_t right = r.NextSet(s.x) - 1;
    r.Set(left, right);
    emit(area.y0 + s.y, area.x0 + left, area.x0 + right);
    for (int32_t ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const MaskRow n = row(ny);
      if (ny != s.from_y || s.from_x0 > s.from_x1) {
        open_runs(n, ny, left, right, s.y, left, right);
        continue;
      }
      // The pushing span took all of its own row, so only the parts of this
      // span that reach past it can meet open pixels there.
      open_runs(n, ny, left, std::min(right, s.from_x0 - 1), s.y, left, right);
      open_runs(n, ny, std::max(left, s.from_x1 + 1), right, s.y, left, right);
    }
  }
}

}  // namespace gfx::detail
