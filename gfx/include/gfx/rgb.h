/// @file
/// Colour values of the Windows BGI dialect: a value is either a BGI colour index
/// 0..15 or an RGB colour, `0x03000000 | r | g << 8 | b << 16`. Every call that
/// takes a colour takes either kind. A window from InitWindow holds RGB pixels
/// (an index is drawn as the palette shows it when drawn); a classic mode holds
/// indices, and draws an RGB colour as the nearest of the 16 palette colours.
#pragma once

#include <gfx/export.h>

#include <cstdint>

namespace gfx {

/// The bits that mark a colour value as RGB.
inline constexpr uint32_t kRgbColorFlag = 0x03000000;

/// The RGB colour value of red, green and blue levels 0..255.
constexpr uint32_t ColorRgb(uint8_t r, uint8_t g, uint8_t b) {
  return kRgbColorFlag | r | uint32_t{g} << 8 | uint32_t{b} << 16;
}
/// An RGB value's red level.
constexpr uint8_t RedValue(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
/// Its green level.
constexpr uint8_t GreenValue(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
/// Its blue level.
constexpr uint8_t BlueValue(uint32_t v) { return static_cast<uint8_t>((v >> 16) & 0xFF); }
/// A BGI colour index, 0..15.
constexpr bool IsBgiColor(uint32_t v) { return v < 16; }
/// An RGB colour value.
constexpr bool IsRgbColor(uint32_t v) { return (v & kRgbColorFlag) == kRgbColorFlag; }

}  // namespace gfx
