// Plane packing with AVX2: 128 pixels a step, in four vectors whose work does
// not wait on one another, and the same instructions at 8 to 64 pixels for the
// short rows of narrow images. Only the functions marked for AVX2 carry its
// instructions, and they run only where the CPU has it.
#include <cstring>

#include "graphics/plane_packing_forms.h"

#ifdef REGIONFX_X86_PLANES
#include <immintrin.h>

namespace gfx::detail {
namespace {

#define REGIONFX_AVX2 gnu::target("avx2"), gnu::always_inline

// Each group of 8 pixels reversed, so that movemask puts its leftmost pixel in
// the top bit of its byte.
[[REGIONFX_AVX2]] inline __m256i ReverseGroups(__m256i v) {
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  return _mm256_shuffle_epi8(v, reverse);
}

[[REGIONFX_AVX2]] inline __m128i ReverseGroups(__m128i v) {
  const __m128i reverse = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  return _mm_shuffle_epi8(v, reverse);
}

[[REGIONFX_AVX2]] inline void Store32(uint8_t* p, int bits) { std::memcpy(p, &bits, 4); }

// 4 groups a vector. Moving each pixel's four bits to the top half of its byte
// (the 16-bit shift carries only bits that never reach the top in time), each
// doubling then brings the next plane's bit to the top, plane 3 first; a mask
// holds one plane's bits of 4 groups.
template <size_t Groups>
[[REGIONFX_AVX2]] inline void PackWide(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  constexpr size_t kVectors = Groups / 4;
  __m256i v[kVectors];
#pragma GCC unroll 4
  for (size_t j = 0; j < kVectors; ++j) {
    v[j] = ReverseGroups(_mm256_slli_epi16(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 32 * j)), 4));
  }
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
#pragma GCC unroll 4
    for (size_t j = 0; j < kVectors; ++j) {
      Store32(out + (3 - i) * plane_bytes + 4 * j, _mm256_movemask_epi8(v[j]));
      v[j] = _mm256_add_epi8(v[j], v[j]);
    }
  }
}

// 16 pixels, or 8 with the top half of the register left 0.
template <size_t Groups>
[[REGIONFX_AVX2]] inline void PackNarrow(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  __m128i a;
  if constexpr (Groups == 2) {
    a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  } else {
    a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels));
  }
  __m128i v = ReverseGroups(_mm_slli_epi16(_mm_and_si128(a, _mm_set1_epi8(0x0F)), 4));
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const int bits = _mm_movemask_epi8(v);
    std::memcpy(out + (3 - i) * plane_bytes, &bits, Groups);
    v = _mm_add_epi8(v, v);
  }
}

// Bit 7 - j of a byte for pixel j of its group, and each plane byte spread over
// the 8 bytes of its group: g0 g1 in the low 128 bits, g2 g3 in the high.
[[REGIONFX_AVX2]] inline __m256i PixelBits() {
  return _mm256_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32,
                          16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
}

[[REGIONFX_AVX2]] inline __m256i Spread(__m256i planes, char first) {
  const char a = first, b = static_cast<char>(first + 1), c = static_cast<char>(first + 2),
             d = static_cast<char>(first + 3);
  return _mm256_shuffle_epi8(
      planes, _mm256_setr_epi8(a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b, c, c, c, c, c, c, c,
                               c, d, d, d, d, d, d, d, d));
}

// 0 or -1 for each pixel; doubling what is gathered and taking that away
// appends the pixel's bit of this plane, plane 3 first.
[[REGIONFX_AVX2]] inline __m256i Gather(__m256i acc, __m256i spread, __m256i bits, bool first) {
  const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
  return first ? _mm256_sub_epi8(_mm256_setzero_si256(), set)
               : _mm256_sub_epi8(_mm256_add_epi8(acc, acc), set);
}

// Unpacked pixels met with those at their place, 32 or 16 or 8 at a time.
template <PlaneOp Op>
[[REGIONFX_AVX2]] inline __m256i Met32(const uint8_t* p, __m256i v) {
  const auto* at = reinterpret_cast<const __m256i*>(p);
  if constexpr (Op == PlaneOp::kNot) v = _mm256_xor_si256(v, _mm256_set1_epi8(0x0F));
  if constexpr (Op == PlaneOp::kXor) v = _mm256_xor_si256(_mm256_loadu_si256(at), v);
  if constexpr (Op == PlaneOp::kOr) v = _mm256_or_si256(_mm256_loadu_si256(at), v);
  if constexpr (Op == PlaneOp::kAnd) v = _mm256_and_si256(_mm256_loadu_si256(at), v);
  return v;
}

template <PlaneOp Op>
[[REGIONFX_AVX2]] inline void Put32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), Met32<Op>(p, v));
}

template <PlaneOp Op, size_t Bytes>
[[REGIONFX_AVX2]] inline void PutNarrow(uint8_t* p, __m128i v) {
  auto* at = reinterpret_cast<__m128i*>(p);
  __m128i d = _mm_setzero_si128();
  if constexpr (kReadsPlace<Op>) {
    d = Bytes == 16 ? _mm_loadu_si128(at) : _mm_loadl_epi64(at);
  }
  if constexpr (Op == PlaneOp::kNot) v = _mm_xor_si128(v, _mm_set1_epi8(0x0F));
  if constexpr (Op == PlaneOp::kXor) v = _mm_xor_si128(d, v);
  if constexpr (Op == PlaneOp::kOr) v = _mm_or_si128(d, v);
  if constexpr (Op == PlaneOp::kAnd) v = _mm_and_si128(d, v);
  if constexpr (Bytes == 16) {
    _mm_storeu_si128(at, v);
  } else {
    _mm_storel_epi64(at, v);
  }
}

// 8 groups from each 8-byte load of a plane, copied to both halves; with 16,
// two such loads a plane, and four sums that do not wait on one another.
template <PlaneOp Op, size_t Groups>
[[REGIONFX_AVX2]] inline void UnpackWide(const uint8_t* in, size_t plane_bytes, uint8_t* pixels) {
  constexpr size_t kLoads = Groups / 8;
  const __m256i bits = PixelBits();
  __m256i acc[2 * kLoads];
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const size_t k = 3 - i;
#pragma GCC unroll 2
    for (size_t j = 0; j < kLoads; ++j) {
      int64_t word;
      std::memcpy(&word, in + k * plane_bytes + 8 * j, 8);
      const __m256i planes = _mm256_set1_epi64x(word);
      acc[2 * j] = Gather(acc[2 * j], Spread(planes, 0), bits, i == 0);
      acc[2 * j + 1] = Gather(acc[2 * j + 1], Spread(planes, 4), bits, i == 0);
    }
  }
#pragma GCC unroll 4
  for (size_t j = 0; j < 2 * kLoads; ++j) {
    Put32<Op>(pixels + 32 * j, acc[j]);
  }
}

[[REGIONFX_AVX2]] inline __m256i Unpacked4(const uint8_t* in, size_t plane_bytes) {
  const __m256i bits = PixelBits();
  __m256i acc = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const size_t k = 3 - i;
    int32_t word;
    std::memcpy(&word, in + k * plane_bytes, 4);
    acc = Gather(acc, Spread(_mm256_set1_epi32(word), 0), bits, i == 0);
  }
  return acc;
}

// 2 groups, or 1 with the top half unused.
template <PlaneOp Op, size_t Groups>
[[REGIONFX_AVX2]] inline void UnpackNarrow(const uint8_t* in, size_t plane_bytes, uint8_t* pixels) {
  const __m128i bits = _mm256_castsi256_si128(PixelBits());
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
  __m128i acc = _mm_setzero_si128();
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const size_t k = 3 - i;
    uint16_t word = 0;
    std::memcpy(&word, in + k * plane_bytes, Groups);
    const __m128i set = _mm_cmpeq_epi8(
        _mm_and_si128(_mm_shuffle_epi8(_mm_cvtsi32_si128(word), spread), bits), bits);
    acc =
        i == 0 ? _mm_sub_epi8(_mm_setzero_si128(), set) : _mm_sub_epi8(_mm_add_epi8(acc, acc), set);
  }
  PutNarrow<Op, 8 * Groups>(pixels, acc);
}

// 1 to 3 groups, none twice.
template <PlaneOp Op>
[[REGIONFX_AVX2]] inline void UnpackFew(const uint8_t* in, size_t groups, size_t plane_bytes,
                                        uint8_t* pixels) {
  if (groups >= 2) {
    UnpackNarrow<Op, 2>(in, plane_bytes, pixels);
    if (groups == 3) UnpackNarrow<Op, 1>(in + 2, plane_bytes, pixels + 16);
  } else if (groups == 1) {
    UnpackNarrow<Op, 1>(in, plane_bytes, pixels);
  }
}

// Runs of 16 groups, then one of 8 and one of 4 while they fit. A last part
// shorter than 4 is a run of 4 moved back to end there; it meets the pixels at
// its place before any run stores, so the groups it shares with the run before
// it come out the same for every operation. Fewer than 4 groups go in narrow
// steps.
template <PlaneOp Op>
[[gnu::target("avx2")]] void UnpackOntoAvx2(const uint8_t* in, size_t groups, size_t plane_bytes,
                                            uint8_t* pixels) {
  if (groups < 4) {
    UnpackFew<Op>(in, groups, plane_bytes, pixels);
    return;
  }
  const size_t back = groups - 4;
  const bool ragged = groups % 4 != 0;
  __m256i last = _mm256_setzero_si256();
  if (ragged) last = Met32<Op>(pixels + 8 * back, Unpacked4(in + back, plane_bytes));
  size_t g = 0;
  for (; g + 16 <= groups; g += 16) UnpackWide<Op, 16>(in + g, plane_bytes, pixels + 8 * g);
  if (g + 8 <= groups) {
    UnpackWide<Op, 8>(in + g, plane_bytes, pixels + 8 * g);
    g += 8;
  }
  if (g + 4 <= groups) Put32<Op>(pixels + 8 * g, Unpacked4(in + g, plane_bytes));
  if (ragged) _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 8 * back), last);
}

#undef REGIONFX_AVX2

}  // namespace

// Runs of 16 groups, then one of 8 and one of 4 while they fit; a last part
// shorter than 4 is done by a run of 4 moved back to end there, redoing at most
// 3 groups with the same result. Fewer than 4 groups go in narrow steps.
[[gnu::target("avx2")]] void PackGroupsAvx2(const uint8_t* pixels, size_t groups, uint8_t* out,
                                            size_t plane_bytes) {
  if (groups < 4) {
    if (groups >= 2) {
      PackNarrow<2>(pixels, out, plane_bytes);
      if (groups == 3) PackNarrow<2>(pixels + 8, out + 1, plane_bytes);
    } else if (groups == 1) {
      PackNarrow<1>(pixels, out, plane_bytes);
    }
    return;
  }
  size_t g = 0;
  for (; g + 16 <= groups; g += 16) PackWide<16>(pixels + 8 * g, out + g, plane_bytes);
  if (g + 8 <= groups) {
    PackWide<8>(pixels + 8 * g, out + g, plane_bytes);
    g += 8;
  }
  if (g + 4 <= groups) {
    PackWide<4>(pixels + 8 * g, out + g, plane_bytes);
    g += 4;
  }
  if (g < groups) PackWide<4>(pixels + 8 * (groups - 4), out + groups - 4, plane_bytes);
}

[[gnu::target("avx2")]] void UnpackGroupsAvx2(const uint8_t* in, size_t groups, size_t plane_bytes,
                                              uint8_t* pixels) {
  UnpackOntoAvx2<PlaneOp::kCopy>(in, groups, plane_bytes, pixels);
}

OntoForms OntoFormsAvx2() {
  return {{UnpackGroupsAvx2, UnpackOntoAvx2<PlaneOp::kXor>, UnpackOntoAvx2<PlaneOp::kOr>,
           UnpackOntoAvx2<PlaneOp::kAnd>, UnpackOntoAvx2<PlaneOp::kNot>}};
}

}  // namespace gfx::detail
#endif
