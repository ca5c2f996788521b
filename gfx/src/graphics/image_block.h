// The layout of image blocks: a 6-byte head (w - 1, h - 1, kind as 16-bit
// little-endian words). An indexed block (kind 0, the classic block) then holds h
// rows, each holding planes 0..3 of ceil(w / 8) bytes, bit k of each pixel's
// colour, leftmost pixel in the most significant bit. An RGB block (kind
// kRgbBlockKind, from a window) holds h rows of w pixels of 4 bytes: red, green,
// blue, 0.
#pragma once

#include <cstdint>

namespace gfx::detail {

inline constexpr uint32_t kBlockHead = 6;
inline constexpr uint16_t kRgbBlockKind = 4;  // bytes a pixel

constexpr uint64_t RgbBlockBytes(int64_t w, int64_t h) {
  return kBlockHead + 4 * static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
}

// Block size for w x h pixels, 64-bit so that it never overflows.
constexpr uint64_t BlockBytes(int64_t w, int64_t h) {
  return kBlockHead + 4 * static_cast<uint64_t>((w + 7) / 8) * static_cast<uint64_t>(h);
}

}  // namespace gfx::detail
