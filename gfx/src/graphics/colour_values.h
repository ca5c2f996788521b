// Colour values (a BGI index 0..15 or an RGB value with the dialect's flag) and
// what they become on the current frame: an index on an indexed frame, an RGB
// pixel (r | g << 8 | b << 16) on an RGB one.
#pragma once

#include <cstdint>

#include "graphics/frame_view.h"
#include "graphics/palette_pixels.h"

namespace gfx::detail {

inline constexpr uint32_t kRgbFlag = 0x03000000;
inline constexpr uint32_t kRgbMask = 0x00FFFFFF;

// Exactly the top byte COLOR gives: a negative int from a classic program stays
// an index (its low four bits), as it always did.
inline bool IsRgbValue(uint32_t v) { return (v >> 24) == (kRgbFlag >> 24); }
inline uint32_t PixelOf(const Rgb& c) {
  return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16;
}
inline Rgb RgbOfPixel(uint32_t p) {
  return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)};
}

// The palette index whose colour lies nearest, the lowest on a tie.
uint8_t NearestIndex(uint32_t pixel, const RgbPalette& palette);
// What the settings keep of a value given to a colour call: on an indexed frame
// an index (an RGB value as the nearest palette colour, else the low four bits),
// on an RGB frame the RGB value or the index.
uint32_t KeptColour(uint32_t value);
// The RGB pixel a kept value draws on an RGB frame: an index as the palette
// shows it now.
inline uint32_t RgbPixelOf(uint32_t kept) {
  return IsRgbValue(kept) ? kept & kRgbMask : PalettePixel(kept);
}

// What getpixel gives for an RGB pixel: the index of a palette colour it equals,
// else its RGB value.
inline uint32_t ValueOfRgbPixel(uint32_t pixel) {
  const int index = PaletteIndexOf(pixel);
  return index >= 0 ? static_cast<uint32_t>(index) : kRgbFlag | (pixel & kRgbMask);
}

}  // namespace gfx::detail
