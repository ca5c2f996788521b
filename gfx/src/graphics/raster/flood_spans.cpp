// A span fill over a mask of the rectangle: border pixels and pixels already in
// a span are set in it, so the search for a span's ends and for the open runs
// beside it reads the mask eight bytes at a time.
#include "graphics/raster/flood_spans.h"

#include <bit>
#include <cstring>
#include <vector>

namespace gfx::detail {
namespace {
uint64_t Load(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// 1 in each byte of out where in has the border colour, else 0; eight at a time.
void MarkBorder(const uint8_t* in, uint8_t* out, int32_t n, uint8_t border) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = Load(in + i) ^ (kOnes * border);  // 0 bytes: the border
    // The top bit of each byte: whether it is nonzero, no carry crossing bytes.
    const uint64_t nonzero = ((((v & kLow7) + kLow7) | v) >> 7) & kOnes;
    const uint64_t marks = nonzero ^ kOnes;
    std::memcpy(out + i, &marks, 8);
  }
  for (; i < n; ++i) out[i] = in[i] == border ? 1 : 0;
}

// Offset of the first set byte of p[0 .. n), or n. Bytes are 0 or 1.
int32_t FirstSet(const uint8_t* p, int32_t n) {
  int32_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      const uint64_t v = Load(p + i);
      if (v != 0) return i + std::countr_zero(v) / 8;
    }
  }
  for (; i < n; ++i) {
    if (p[i] != 0) return i;
  }
  return n;
}

// Offset of the first clear byte of p[0 .. n), or n.
int32_t FirstClear(const uint8_t* p, int32_t n) {
  int32_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    for (; i + 8 <= n; i += 8) {
      const uint64_t v = Load(p + i) ^ kOnes;
      if (v != 0) return i + std::countr_zero(v) / 8;
    }
  }
  for (; i < n; ++i) {
    if (p[i] == 0) return i;
  }
  return n;
}

// Offset of the last set byte of p[0 .. n) before n, counted from p, or -1.
int32_t LastSetBefore(const uint8_t* p, int32_t n) {
  int32_t i = n;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i >= 8; i -= 8) {
      const uint64_t v = Load(p + i - 8);
      if (v != 0) return i - 1 - std::countl_zero(v) / 8;
    }
  }
  for (; i > 0; --i) {
    if (p[i - 1] != 0) return i - 1;
  }
  return -1;
}
}  // namespace

void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                const std::function<void(int32_t, int32_t, int32_t)>& emit) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  const int32_t width = area.x1 - area.x0 + 1;
  const int32_t height = area.y1 - area.y0 + 1;
  // 1 where a pixel is border or already taken; the region's pixels may keep any
  // colour, so the picture itself cannot say which were taken.
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in =
        area.pixels + static_cast<size_t>(area.y0 + y) * area.stride + static_cast<size_t>(area.x0);
    uint8_t* out = &mask[static_cast<size_t>(y) * static_cast<size_t>(width)];
    MarkBorder(in, out, width, border);
  }
  auto row = [&](int32_t y) { return &mask[static_cast<size_t>(y) * static_cast<size_t>(width)]; };
  struct Seed {
    int32_t x, y;  // within the rectangle
  };
  // A seed is pushed once per open run beside a span, and every span takes its
  // pixels for good, so the list stays within a few times the area.
  std::vector<Seed> work{{seed_x - area.x0, seed_y - area.y0}};
  while (!work.empty()) {
    const Seed s = work.back();
    work.pop_back();
    uint8_t* r = row(s.y);
    if (r[s.x] != 0) continue;
    const int32_t left = LastSetBefore(r, s.x) + 1;
    const int32_t right = s.x + FirstSet(r + s.x, width - s.x) - 1;
    std::memset(r + left, 1, static_cast<size_t>(right - left + 1));
    emit(area.y0 + s.y, area.x0 + left, area.x0 + right);
    for (int32_t ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const uint8_t* n = row(ny);
      // One seed per open run along the span.
      for (int32_t x = left; x <= right;) {
        x += FirstClear(n + x, right + 1 - x);
        if (x > right) break;
        work.push_back({x, ny});
        x += FirstSet(n + x, right + 1 - x);
      }
    }
  }
}

}  // namespace gfx::detail
