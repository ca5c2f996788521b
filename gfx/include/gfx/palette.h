/// @file
/// The 16-colour palette. The frame buffer holds colour indices; the palette
/// decides what each index shows, so a change recolours what is on the screen at
/// once, in the window, the screenshot and the recording. Index i shows colour
/// register PaletteRegisters::colors[i] (an EGA colour value 0..63), and each of
/// the 64 colour registers holds a red, green and blue level.
#pragma once

#include <array>
#include <cstdint>

#include <gfx/export.h>

namespace gfx {

/// The palette registers: the colour value each index shows.
struct PaletteRegisters {
  uint8_t size = 16;                ///< always 16
  std::array<int8_t, 16> colors{};  ///< colour values 0..63
};

REGIONFX_API PaletteRegisters GetPalette();         ///< the registers now
REGIONFX_API PaletteRegisters GetDefaultPalette();  ///< 0..5, 20, 7, 56..63
REGIONFX_API int16_t GetPaletteSize();              ///< 16
/// Index shows colour value color from now on. An index outside 0..15 or a
/// value outside 0..63 sets kGrError and changes nothing.
REGIONFX_API void SetPalette(uint16_t index, int16_t color);
/// Every register at once; an entry of -1 stays as it is, any other value outside
/// 0..63 sets kGrError and changes nothing.
REGIONFX_API void SetAllPalette(const PaletteRegisters& palette);
/// Colour register reg (0..63, so the 16-colour modes reach it through the
/// palette registers, as on VGA) gets the top six bits of the low byte of each
/// level. kGrError and nothing on the EGA driver or for a register above 63.
REGIONFX_API void SetRgbPalette(int16_t reg, int16_t red, int16_t green, int16_t blue);

}  // namespace gfx
