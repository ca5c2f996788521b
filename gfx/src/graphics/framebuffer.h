// The software frame buffer: 640 x 480 colour indices 0..15, and the palette.
#pragma once

#include <array>
#include <cstdint>

namespace gfx::detail {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

using Pixels = std::array<uint8_t, kWidth * kHeight>;

// The live picture.
Pixels& Frame();
// Bumped on every change of the picture, so displays and recordings can skip
// unchanged frames cheaply.
uint64_t FrameGeneration();
void MarkFrameChanged();

struct Rgb {
  uint8_t r, g, b;
};
// The standard 16-colour palette.
const std::array<Rgb, 16>& Palette();

}  // namespace gfx::detail
