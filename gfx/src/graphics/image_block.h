// The layout of image blocks: a 6-byte head (w - 1, h - 1, 0 as 16-bit little-endian
// words), then h rows, each holding planes 0..3 of ceil(w / 8) bytes, bit k of each
// pixel's colour, leftmost pixel in the most significant bit.
#pragma once

#include <cstdint>

namespace gfx::detail {

inline constexpr uint32_t kBlockHead = 6;

// Block size for w x h pixels, 64-bit so that it never overflows.
constexpr uint64_t BlockBytes(int64_t w, int64_t h) {
  return kBlockHead + 4 * static_cast<uint64_t>((w + 7) / 8) * static_cast<uint64_t>(h);
}

}  // namespace gfx::detail
