// Plane packing with AVX-512BW (and VL for the short rows): 64 pixels a vector,
// a plane's bits of all of them in one byte-mask test, and each mask turned back
// into bytes in one move. Only the functions marked for AVX-512 carry its
// instructions, and they run only where the CPU has them.
#include <cstring>

#include "graphics/plane_packing_forms.h"

#ifdef REGIONFX_X86_PLANES
#include <immintrin.h>

#include "graphics/plane_meet_avx512.h"

namespace gfx::detail {
namespace {

#define REGIONFX_AVX512 gnu::target("avx512f,avx512bw,avx512vl"), gnu::always_inline

// Each group of 8 pixels reversed: a mask's bit 8 g + j is then pixel 7 - j of
// group g, so its byte g is the plane byte, leftmost pixel in the top bit.
[[REGIONFX_AVX512]] inline __m512i ReverseGroups(__m512i v) {
  const __m512i reverse = _mm512_set_epi64(
      0x08090A0B0C0D0E0FLL, 0x0001020304050607LL, 0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
      0x08090A0B0C0D0E0FLL, 0x0001020304050607LL, 0x08090A0B0C0D0E0FLL, 0x0001020304050607LL);
  return _mm512_shuffle_epi8(v, reverse);
}

// 8 groups, or fewer (1 .. 7) with the bytes past them neither read nor
// written.
template <bool kWhole>
[[REGIONFX_AVX512]] inline void Pack(const uint8_t* pixels, size_t groups, uint8_t* out,
                                     size_t plane_bytes) {
  const __mmask64 live = kWhole ? ~__mmask64{0} : (__mmask64{1} << (8 * groups)) - 1;
  const __m512i v = ReverseGroups(_mm512_maskz_loadu_epi8(live, pixels));
  const auto bytes = static_cast<__mmask16>((1u << groups) - 1);
#pragma GCC unroll 4
  for (size_t k = 0; k < 4; ++k) {
    const uint64_t bits = _mm512_test_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(1 << k)));
    if constexpr (kWhole) {
      std::memcpy(out + k * plane_bytes, &bits, 8);
    } else {
      _mm_mask_storeu_epi8(out + k * plane_bytes, bytes,
                           _mm_cvtsi64_si128(static_cast<int64_t>(bits)));
    }
  }
}

// The pixels of 8 groups, or of fewer (1 .. 7) with the plane bytes past them
// not read and the pixels past them 0.
template <bool kWhole>
[[REGIONFX_AVX512]] inline __m512i Unpacked(const uint8_t* in, size_t groups, size_t plane_bytes) {
  const auto bytes = static_cast<__mmask16>((1u << groups) - 1);
  __m512i v = _mm512_setzero_si512();
#pragma GCC unroll 4
  for (size_t k = 0; k < 4; ++k) {
    uint64_t bits = 0;
    if constexpr (kWhole) {
      std::memcpy(&bits, in + k * plane_bytes, 8);
    } else {
      bits = static_cast<uint64_t>(
          _mm_cvtsi128_si64(_mm_maskz_loadu_epi8(bytes, in + k * plane_bytes)));
    }
    v = _mm512_or_si512(v,
                        _mm512_maskz_mov_epi8(bits, _mm512_set1_epi8(static_cast<char>(1 << k))));
  }
  return ReverseGroups(v);
}

// Steps of 8 groups. A last part shorter than 8 is a step moved back to end
// there; it meets the pixels at its place before any step stores, so the groups
// it shares with the step before it come out the same for every operation.
// Fewer than 8 groups go through masks.
template <PlaneOp Op>
[[gnu::target("avx512f,avx512bw,avx512vl")]] void UnpackOntoAvx512(const uint8_t* in, size_t groups,
                                                                   size_t plane_bytes,
                                                                   uint8_t* pixels) {
  constexpr __mmask64 kAll = ~__mmask64{0};
  if (groups < 8) {
    if (groups == 0) return;
    const __mmask64 live = (__mmask64{1} << (8 * groups)) - 1;
    const __m512i v = Unpacked<false>(in, groups, plane_bytes);
    _mm512_mask_storeu_epi8(pixels, live, MetAvx512<Op>(pixels, live, v));
    return;
  }
  const size_t back = groups - 8;
  const bool ragged = groups % 8 != 0;
  __m512i last = _mm512_setzero_si512();
  if (ragged)
    last = MetAvx512<Op>(pixels + 8 * back, kAll, Unpacked<true>(in + back, 8, plane_bytes));
  for (size_t g = 0; g + 8 <= groups; g += 8) {
    const __m512i v = Unpacked<true>(in + g, 8, plane_bytes);
    _mm512_storeu_si512(pixels + 8 * g, MetAvx512<Op>(pixels + 8 * g, kAll, v));
  }
  if (ragged) _mm512_storeu_si512(pixels + 8 * back, last);
}

#undef REGIONFX_AVX512

}  // namespace

// Steps of 8 groups; a last part shorter than 8 is done by a step moved back to
// end there, redoing at most 7 groups with the same result. Fewer than 8 groups
// go through masks.
[[gnu::target("avx512f,avx512bw,avx512vl")]] void PackGroupsAvx512(const uint8_t* pixels,
                                                                   size_t groups, uint8_t* out,
                                                                   size_t plane_bytes) {
  if (groups < 8) {
    if (groups > 0) Pack<false>(pixels, groups, out, plane_bytes);
    return;
  }
  size_t g = 0;
  for (; g + 8 <= groups; g += 8) Pack<true>(pixels + 8 * g, 8, out + g, plane_bytes);
  if (g < groups) Pack<true>(pixels + 8 * (groups - 8), 8, out + groups - 8, plane_bytes);
}

[[gnu::target("avx512f,avx512bw,avx512vl")]] void UnpackGroupsAvx512(const uint8_t* in,
                                                                     size_t groups,
                                                                     size_t plane_bytes,
                                                                     uint8_t* pixels) {
  UnpackOntoAvx512<PlaneOp::kCopy>(in, groups, plane_bytes, pixels);
}

OntoForms OntoFormsAvx512() {
  return {{UnpackGroupsAvx512, UnpackOntoAvx512<PlaneOp::kXor>, UnpackOntoAvx512<PlaneOp::kOr>,
           UnpackOntoAvx512<PlaneOp::kAnd>, UnpackOntoAvx512<PlaneOp::kNot>}};
}

}  // namespace gfx::detail
#endif
