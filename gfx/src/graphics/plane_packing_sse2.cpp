// Plane packing with SSE2, which every x86-64 CPU has.
#include <cstring>

#include "graphics/plane_packing_forms.h"

#ifdef REGIONFX_X86_PLANES
#include <emmintrin.h>

namespace gfx::detail {
namespace {

// 16 pixels at a time. Reversing each group of 8 puts its leftmost pixel where
// movemask makes the top bit; shifting by 7 - k brings bit k of every byte to
// its top, the bits shifted across a byte border never reaching one.
void PackPairSse2(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  const auto p0 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
  const auto p1 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
  const auto p2 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
  const auto p3 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 4)));
  std::memcpy(out, &p0, 2);
  std::memcpy(out + plane_bytes, &p1, 2);
  std::memcpy(out + 2 * plane_bytes, &p2, 2);
  std::memcpy(out + 3 * plane_bytes, &p3, 2);
}

// 32 pixels at a time: the second 16 go into the high half of each byte of the
// first (pixels hold colours in their low 4 bits, the rest is dropped), so one
// reversal serves both, and doubling each byte brings its next bit to the top.
void PackQuadSse2(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), low);
  const __m128i b =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)), low);
  __m128i v = _mm_or_si128(a, _mm_slli_epi16(b, 4));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  // The top half's bits first: groups 2 and 3 of each plane.
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(v));
    const int k = 3 - (i & 3);
    std::memcpy(out + static_cast<size_t>(k) * plane_bytes + (i < 4 ? 2 : 0), &bits, 2);
    v = _mm_add_epi8(v, v);
  }
}

}  // namespace

// A last part shorter than the step is packed with the groups before it again.
void PackGroupsSse2(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  if (groups >= 4) {
    for (size_t g = 0;; g += 4) {
      if (g + 4 > groups) g = groups - 4;
      PackQuadSse2(pixels + 8 * g, out + g, plane_bytes);
      if (g + 4 == groups) return;
    }
  }
  if (groups < 2) {
    PackGroupsPortable(pixels, groups, out, plane_bytes);
    return;
  }
  PackPairSse2(pixels, out, plane_bytes);
  if (groups == 3) PackPairSse2(pixels + 8, out + 1, plane_bytes);
}

namespace {

// 16 unpacked pixels met with the 16 at their place.
template <PlaneOp Op>
[[gnu::always_inline]] inline __m128i Combined(const __m128i* at, __m128i v) {
  if constexpr (Op == PlaneOp::kNot) return _mm_xor_si128(v, _mm_set1_epi8(0x0F));
  if constexpr (!kReadsPlace<Op>) return v;
  const __m128i d = _mm_loadu_si128(at);
  if constexpr (Op == PlaneOp::kXor) return _mm_xor_si128(d, v);
  if constexpr (Op == PlaneOp::kOr) return _mm_or_si128(d, v);
  return _mm_and_si128(d, v);
}

// Unpacks 8 groups and meets the pixels at their place, into met. Each plane byte is spread over
// the 4 bytes of a 32-bit lane, which test its top half (pixels 0-3) against one mask and its
// bottom half (pixels 4-7) against another; the halves of a group are put side by side once all
// four planes are gathered.
template <PlaneOp Op>
[[gnu::always_inline]] inline void UnpackRunSse2(const uint8_t* in, size_t plane_bytes,
                                                 const uint8_t* pixels, __m128i* met) {
  const __m128i top =
      _mm_set_epi8(16, 32, 64, -128, 16, 32, 64, -128, 16, 32, 64, -128, 16, 32, 64, -128);
  const __m128i bottom = _mm_set_epi8(1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8);
  // Pixels 0-3 and 4-7 of groups 0-3, then of groups 4-7.
  __m128i acc[4];
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const size_t k = 3 - i;
    const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + k * plane_bytes));
    const __m128i a = _mm_unpacklo_epi8(p, p);
    const __m128i b[2] = {_mm_unpacklo_epi16(a, a), _mm_unpackhi_epi16(a, a)};
#pragma GCC unroll 4
    for (size_t j = 0; j < 4; ++j) {
      const __m128i mask = j % 2 == 0 ? top : bottom;
      // 0 or -1 for each pixel; doubling what is gathered and taking the mask
      // away appends the pixel's bit of this plane.
      const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(b[j / 2], mask), mask);
      acc[j] = i == 0 ? _mm_sub_epi8(_mm_setzero_si128(), set)
                      : _mm_sub_epi8(_mm_add_epi8(acc[j], acc[j]), set);
    }
  }
  const __m128i out[4] = {_mm_unpacklo_epi32(acc[0], acc[1]), _mm_unpackhi_epi32(acc[0], acc[1]),
                          _mm_unpacklo_epi32(acc[2], acc[3]), _mm_unpackhi_epi32(acc[2], acc[3])};
#pragma GCC unroll 4
  for (size_t j = 0; j < 4; ++j) {
    met[j] = Combined<Op>(reinterpret_cast<const __m128i*>(pixels + 16 * j), out[j]);
  }
}

[[gnu::always_inline]] inline void Store64(uint8_t* pixels, const __m128i* met) {
#pragma GCC unroll 4
  for (size_t j = 0; j < 4; ++j)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 16 * j), met[j]);
}

// Runs of 8 groups keep every value in a register; runs of 16 would not. A last
// part shorter than 8 is a run moved back to end there; it meets the pixels at
// its place before any run stores, so the groups it shares with the run before
// it come out the same for every operation.
template <PlaneOp Op>
void UnpackOntoSse2(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  if (groups < 8) {
    UnpackOntoPortable<Op>(in, groups, plane_bytes, pixels);
    return;
  }
  const size_t back = groups - 8;
  const bool ragged = groups % 8 != 0;
  // Where nothing at the place is read, the run moved back waits until the
  // end, keeping the loop's registers free.
  constexpr bool kEarly = kReadsPlace<Op>;
  __m128i last[4];
  if (kEarly && ragged) UnpackRunSse2<Op>(in + back, plane_bytes, pixels + 8 * back, last);
  for (size_t g = 0; g + 8 <= groups; g += 8) {
    __m128i met[4];
    UnpackRunSse2<Op>(in + g, plane_bytes, pixels + 8 * g, met);
    Store64(pixels + 8 * g, met);
  }
  if (!kEarly && ragged) UnpackRunSse2<Op>(in + back, plane_bytes, pixels + 8 * back, last);
  if (ragged) Store64(pixels + 8 * back, last);
}

}  // namespace

void UnpackGroupsSse2(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  UnpackOntoSse2<PlaneOp::kCopy>(in, groups, plane_bytes, pixels);
}

OntoForms OntoFormsSse2() {
  return {{UnpackGroupsSse2, UnpackOntoSse2<PlaneOp::kXor>, UnpackOntoSse2<PlaneOp::kOr>,
           UnpackOntoSse2<PlaneOp::kAnd>, UnpackOntoSse2<PlaneOp::kNot>}};
}

}  // namespace gfx::detail
#endif
