// The step the AVX-512 and GFNI plane unpackers share: unpacked pixels met
// with the screen's by a put operation. Included only where REGIONFX_X86_PLANES
// is defined; it carries AVX-512BW, which both unpackers' callers have.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "graphics/plane_packing_forms.h"

namespace gfx::detail {

// Unpacked pixels met with the live ones of the 64 at their place.
template <PlaneOp Op>
[[gnu::target("avx512f,avx512bw,avx512vl"), gnu::always_inline]] inline __m512i MetAvx512(
    const uint8_t* at, __mmask64 live, __m512i v) {
  if constexpr (Op == PlaneOp::kNot) v = _mm512_xor_si512(v, _mm512_set1_epi8(0x0F));
  if constexpr (kReadsPlace<Op>) {
    const __m512i d = _mm512_maskz_loadu_epi8(live, at);
    if constexpr (Op == PlaneOp::kXor) v = _mm512_xor_si512(d, v);
    if constexpr (Op == PlaneOp::kOr) v = _mm512_or_si512(d, v);
    if constexpr (Op == PlaneOp::kAnd) v = _mm512_and_si512(d, v);
  }
  return v;
}

}  // namespace gfx::detail
