// The forms of plane packing, one pair per instruction set; each pair has the
// contract of PackPlanes and UnpackPlanes. The wide forms are built only for
// x86-64 and run only where the CPU has their instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/pixel_words.h"
#include "graphics/plane_packing.h"

namespace gfx::detail {

// Eight unpacked pixels meeting eight at their place; an unpacked pixel holds
// 0..15, so NOT is an XOR with 15.
template <PlaneOp Op>
inline uint64_t Combined8(uint64_t dst, uint64_t src) {
  if constexpr (Op == PlaneOp::kXor) return dst ^ src;
  if constexpr (Op == PlaneOp::kOr) return dst | src;
  if constexpr (Op == PlaneOp::kAnd) return dst & src;
  if constexpr (Op == PlaneOp::kNot) return src ^ (kEachPixel * 0x0F);
  return src;
}

// Whether the operation reads the pixels at the place.
template <PlaneOp Op>
inline constexpr bool kReadsPlace =
    Op == PlaneOp::kXor || Op == PlaneOp::kOr || Op == PlaneOp::kAnd;

// Each form's unpacking for an operation, by the operation's number.
struct OntoForms {
  UnpackOntoFn at[kPlaneOps];
};

void PackGroupsPortable(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                        std::size_t plane_bytes);
void UnpackGroupsPortable(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                          uint8_t* pixels);

// A group at a time, so it serves the other forms' short ends for every operation.
template <PlaneOp Op>
void UnpackOntoPortable(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                        uint8_t* pixels) {
  for (std::size_t g = 0; g < groups; ++g) {
    const uint64_t v = kBitsToPixels[in[g]] | kBitsToPixels[in[g + plane_bytes]] << 1 |
                       kBitsToPixels[in[g + 2 * plane_bytes]] << 2 |
                       kBitsToPixels[in[g + 3 * plane_bytes]] << 3;
    uint8_t* at = pixels + 8 * g;
    StorePixels8(at, Combined8<Op>(kReadsPlace<Op> ? LoadPixels8(at) : 0, v));
  }
}

#if defined(__x86_64__)
#define REGIONFX_X86_PLANES 1
void PackGroupsSse2(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsSse2(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
OntoForms OntoFormsSse2();
void PackGroupsAvx2(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsAvx2(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
OntoForms OntoFormsAvx2();
void PackGroupsAvx512(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                      std::size_t plane_bytes);
void UnpackGroupsAvx512(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                        uint8_t* pixels);
OntoForms OntoFormsAvx512();
void PackGroupsGfni(const uint8_t* pixels, std::size_t groups, uint8_t* out,
                    std::size_t plane_bytes);
void UnpackGroupsGfni(const uint8_t* in, std::size_t groups, std::size_t plane_bytes,
                      uint8_t* pixels);
OntoForms OntoFormsGfni();
#endif

}  // namespace gfx::detail
