// Palette() as the RGB pixels (r | g << 8 | b << 16) an RGB frame stores, kept
// by framebuffer.cpp with the palette on every change, so that a call per pixel
// turns an index into its pixel with one load and matches a pixel against all
// 16 at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx::detail {

struct PalettePixels {
  alignas(16) std::array<uint32_t, 16> pixel;
};
extern PalettePixels g_palette_pixels;

inline uint32_t PalettePixel(uint32_t index) { return g_palette_pixels.pixel[index & 0x0F]; }

// The lowest index whose palette pixel equals pixel, or -1.
inline int PaletteIndexOf(uint32_t pixel) {
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi32(static_cast<int>(pixel));
  const auto* four = reinterpret_cast<const __m128i*>(g_palette_pixels.pixel.data());
  auto same = [&](int k) { return _mm_cmpeq_epi32(_mm_load_si128(four + k), want); };
  // Each all-ones or zero lane narrowed to a byte, index order kept.
  const __m128i bytes =
      _mm_packs_epi16(_mm_packs_epi32(same(0), same(1)), _mm_packs_epi32(same(2), same(3)));
  const auto hits = static_cast<unsigned>(_mm_movemask_epi8(bytes));
  return hits == 0 ? -1 : __builtin_ctz(hits);
#else
  for (int i = 0; i < 16; ++i) {
    if (g_palette_pixels.pixel[static_cast<size_t>(i)] == pixel) return i;
  }
  return -1;
#endif
}

}  // namespace gfx::detail
