// The border masks: SSE2 (every x86-64 has it) or 8 pixels a multiply in the
// portable form, 64 pixels a step with AVX2 or AVX-512BW.
#include "graphics/raster/border_masks.h"

#include <cstring>

#include "graphics/pixel_words.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define REGIONFX_X86_BORDERS 1
#endif

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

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

// The last word: its pixels, then set bits from the row's end on.
uint64_t LastWord(const uint8_t* in, int32_t rest, uint8_t border) {
  return BorderBits(in, rest, border) | (kAll << rest);
}

void MaskPortable(const uint8_t* in, int32_t width, uint8_t border, uint64_t* out) {
  const int32_t full = width / 64;
  for (int32_t k = 0; k < full; ++k) out[k] = BorderBits(in + 64 * k, 64, border);
  out[full] = LastWord(in + 64 * full, width - 64 * full, border);
}

#ifdef REGIONFX_X86_BORDERS
[[gnu::target("avx2")]] void MaskAvx2(const uint8_t* in, int32_t width, uint8_t border,
                                      uint64_t* out) {
  const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
  const int32_t full = width / 64;
  for (int32_t k = 0; k < full; ++k) {
    const auto* p = reinterpret_cast<const __m256i*>(in + 64 * k);
    const auto lo =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), b)));
    const auto hi = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), b)));
    out[k] = uint64_t{hi} << 32 | lo;
  }
  out[full] = LastWord(in + 64 * full, width - 64 * full, border);
}

// The last, partial word read through a mask: nothing past the row's end.
[[gnu::target("avx512f,avx512bw")]] void MaskAvx512(const uint8_t* in, int32_t width,
                                                    uint8_t border, uint64_t* out) {
  const __m512i b = _mm512_set1_epi8(static_cast<char>(border));
  const int32_t full = width / 64;
  for (int32_t k = 0; k < full; ++k) {
    out[k] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(in + 64 * k), b);
  }
  const int32_t rest = width - 64 * full;
  const __mmask64 inside = (uint64_t{1} << rest) - 1;  // rest < 64
  const __m512i tail = _mm512_maskz_loadu_epi8(inside, in + 64 * full);
  out[full] = (_mm512_cmpeq_epi8_mask(tail, b) & inside) | (kAll << rest);
}
#endif

using MaskForm = void (*)(const uint8_t*, int32_t, uint8_t, uint64_t*);

// False leaves form as it was.
bool FormFor(BorderPath path, MaskForm& form) {
#ifdef REGIONFX_X86_BORDERS
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if ((path == BorderPath::kFastest || path == BorderPath::kAvx512) && avx512) {
    form = MaskAvx512;
    return true;
  }
  if ((path == BorderPath::kFastest || path == BorderPath::kAvx2) &&
      __builtin_cpu_supports("avx2")) {
    form = MaskAvx2;
    return true;
  }
#endif
  if (path == BorderPath::kFastest || path == BorderPath::kPortable) {
    form = MaskPortable;
    return true;
  }
  return false;
}

MaskForm Fastest() {
  MaskForm form = MaskPortable;
  FormFor(BorderPath::kFastest, form);
  return form;
}

// Chosen once at start-up, as the plane packing is.
MaskForm g_form = MaskPortable;
[[maybe_unused]] const bool g_chosen = (g_form = Fastest(), true);

}  // namespace

void BorderMask(const uint8_t* in, int32_t width, uint8_t border, uint64_t* out) {
  g_form(in, width, border, out);
}

bool UseBorderPath(BorderPath path) { return FormFor(path, g_form); }

}  // namespace gfx::detail
