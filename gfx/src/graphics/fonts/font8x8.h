// The built-in 8 x 8 font, codes 0..255, one byte per row, leftmost pixel in bit 7.
#pragma once

#include <cstdint>

namespace gfx::detail {

extern const uint8_t kFont8x8[256][8];

}  // namespace gfx::detail
