// The fill patterns 0..11: 8 rows of 8 bits, leftmost pixel in bit 7, anchored to
// the screen so that touching bars tile seamlessly.
#pragma once

#include <array>
#include <cstdint>

namespace gfx::detail {

inline constexpr uint16_t kPatternCount = 12;
using Pattern = std::array<uint8_t, 8>;
const Pattern& FillPatternBits(uint16_t pattern);

}  // namespace gfx::detail

namespace gfx::detail {
// The current fill's pattern: one of the twelve, or the user pattern.
const Pattern& CurrentFillBits();
}  // namespace gfx::detail
