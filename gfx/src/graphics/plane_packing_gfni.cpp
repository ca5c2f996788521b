// Plane packing with GFNI's bit-matrix multiply on AVX-512 vectors: each 8-pixel
// group is an 8 x 8 bit matrix, and one affine step turns it into its four plane
// bytes (packing) or four plane bytes back into its pixels (unpacking), 8 groups
// a vector; AVX-512VBMI's byte permute moves the plane bytes between the groups
// and the planes. Only the functions marked for these instructions carry them,
// and they run only where the CPU has them all.
#include <cstring>

#include "graphics/plane_packing_forms.h"

#ifdef REGIONFX_X86_PLANES
#include <immintrin.h>

#include "graphics/plane_meet_avx512.h"

namespace gfx::detail {
namespace {

#define REGIONFX_GFNI gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi,gfni"), gnu::always_inline

// Byte j of a group's affine result is parity(matrix byte 7 - i & x byte j) in
// bit i. With the group's pixels as the matrix and x byte k = 1 << k, byte k is
// plane k's byte of the group, its leftmost pixel in the top bit.
constexpr int64_t kPlaneBits = 0x0000000008040201LL;
// With the plane bytes at matrix bytes 7 - k and x byte j = 0x80 >> j, byte j
// is pixel j, the bit of plane k in bit k.
constexpr int64_t kPixelBits = 0x0102040810204080LL;

// From groups g = 0..7 with their planes in bytes 0..3, plane k's 8 bytes to
// bytes 8 k .. 8 k + 7 (k < 4); and from plane k's bytes at 8 k + g, group g's
// matrix, plane k at byte 7 - k.
struct alignas(64) Index {
  uint8_t at[64];
};
constexpr Index kGroupsToPlanes = [] {
  Index i{};
  for (int k = 0; k < 4; ++k) {
    for (int g = 0; g < 8; ++g) i.at[8 * k + g] = static_cast<uint8_t>(8 * g + k);
  }
  return i;
}();
constexpr Index kPlanesToGroups = [] {
  Index i{};
  for (int g = 0; g < 8; ++g) {
    for (int k = 0; k < 4; ++k) i.at[8 * g + 7 - k] = static_cast<uint8_t>(8 * k + g);
  }
  return i;
}();

constexpr __mmask64 kMatrixBytes = 0xF0F0F0F0F0F0F0F0ULL;  // bytes 4..7 of each group

template <bool kWhole>
[[REGIONFX_GFNI]] inline void Pack(const uint8_t* pixels, size_t groups, uint8_t* out,
                                   size_t plane_bytes, __m512i to_planes) {
  const __mmask64 live = kWhole ? ~__mmask64{0} : (__mmask64{1} << (8 * groups)) - 1;
  const __m512i v = _mm512_maskz_loadu_epi8(live, pixels);
  const __m512i planes = _mm512_maskz_permutexvar_epi8(
      ~__mmask64{0}, to_planes, _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi64(kPlaneBits), v, 0));
  // Masked extracts: they name their zero source, where GCC 12 warns of the
  // plain ones' undefined one.
  const __m128i p01 = _mm512_maskz_extracti32x4_epi32(0xF, planes, 0);
  const __m128i p23 = _mm512_maskz_extracti32x4_epi32(0xF, planes, 1);
  const uint64_t bytes[4] = {static_cast<uint64_t>(_mm_cvtsi128_si64(p01)),
                             static_cast<uint64_t>(_mm_extract_epi64(p01, 1)),
                             static_cast<uint64_t>(_mm_cvtsi128_si64(p23)),
                             static_cast<uint64_t>(_mm_extract_epi64(p23, 1))};
#pragma GCC unroll 4
  for (size_t k = 0; k < 4; ++k) std::memcpy(out + k * plane_bytes, &bytes[k], kWhole ? 8 : groups);
}

// The pixels of 8 groups, or of fewer (1 .. 7) with the plane bytes past them
// not read and the pixels past them 0.
template <bool kWhole>
[[REGIONFX_GFNI]] inline __m512i Unpacked(const uint8_t* in, size_t groups, size_t plane_bytes,
                                          __m512i to_groups) {
  const auto bytes = static_cast<__mmask16>((1u << groups) - 1);
  uint64_t words[4];
#pragma GCC unroll 4
  for (size_t k = 0; k < 4; ++k) {
    if constexpr (kWhole) {
      std::memcpy(&words[k], in + k * plane_bytes, 8);
    } else {
      words[k] = static_cast<uint64_t>(
          _mm_cvtsi128_si64(_mm_maskz_loadu_epi8(bytes, in + k * plane_bytes)));
    }
  }
  const __m512i planes =
      _mm512_set_epi64(0, 0, 0, 0, static_cast<int64_t>(words[3]), static_cast<int64_t>(words[2]),
                       static_cast<int64_t>(words[1]), static_cast<int64_t>(words[0]));
  const __m512i matrices = _mm512_maskz_permutexvar_epi8(kMatrixBytes, to_groups, planes);
  return _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi64(kPixelBits), matrices, 0);
}

// Steps of 8 groups. A last part shorter than 8 is a step moved back to end
// there; it meets the pixels at its place before any step stores, so the groups
// it shares with the step before it come out the same for every operation.
// Fewer than 8 groups go through masks.
template <PlaneOp Op>
[[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi,gfni")]] void UnpackOntoGfni(const uint8_t* in,
                                                                                 size_t groups,
                                                                                 size_t plane_bytes,
                                                                                 uint8_t* pixels) {
  const __m512i to_groups = _mm512_load_si512(kPlanesToGroups.at);
  constexpr __mmask64 kAll = ~__mmask64{0};
  if (groups < 8) {
    if (groups == 0) return;
    const __mmask64 live = (__mmask64{1} << (8 * groups)) - 1;
    const __m512i v = Unpacked<false>(in, groups, plane_bytes, to_groups);
    _mm512_mask_storeu_epi8(pixels, live, MetAvx512<Op>(pixels, live, v));
    return;
  }
  const size_t back = groups - 8;
  const bool ragged = groups % 8 != 0;
  __m512i last = _mm512_setzero_si512();
  if (ragged) {
    last = MetAvx512<Op>(pixels + 8 * back, kAll,
                         Unpacked<true>(in + back, 8, plane_bytes, to_groups));
  }
  for (size_t g = 0; g + 8 <= groups; g += 8) {
    const __m512i v = Unpacked<true>(in + g, 8, plane_bytes, to_groups);
    _mm512_storeu_si512(pixels + 8 * g, MetAvx512<Op>(pixels + 8 * g, kAll, v));
  }
  if (ragged) _mm512_storeu_si512(pixels + 8 * back, last);
}

#undef REGIONFX_GFNI

}  // namespace

// Steps of 8 groups; a last part shorter than 8 is done by a step moved back to
// end there, redoing at most 7 groups with the same result. Fewer than 8 groups
// go through masks and short copies.
[[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi,gfni")]] void PackGroupsGfni(
    const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  const __m512i to_planes = _mm512_load_si512(kGroupsToPlanes.at);
  if (groups < 8) {
    if (groups > 0) Pack<false>(pixels, groups, out, plane_bytes, to_planes);
    return;
  }
  size_t g = 0;
  for (; g + 8 <= groups; g += 8) Pack<true>(pixels + 8 * g, 8, out + g, plane_bytes, to_planes);
  if (g < groups) {
    Pack<true>(pixels + 8 * (groups - 8), 8, out + groups - 8, plane_bytes, to_planes);
  }
}

[[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi,gfni")]] void UnpackGroupsGfni(
    const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  UnpackOntoGfni<PlaneOp::kCopy>(in, groups, plane_bytes, pixels);
}

OntoForms OntoFormsGfni() {
  return {{UnpackGroupsGfni, UnpackOntoGfni<PlaneOp::kXor>, UnpackOntoGfni<PlaneOp::kOr>,
           UnpackOntoGfni<PlaneOp::kAnd>, UnpackOntoGfni<PlaneOp::kNot>}};
}

}  // namespace gfx::detail
#endif
