// The video memory: up to four pages of colour indices 0..15, the page that is
// shown and the page that is drawn into, and the palette that turns indices into
// colours. Every page is 640 x 480; a mode with fewer rows uses the top ones and
// leaves the rest 0, so displays always show a 640 x 480 picture.
#pragma once

#include <array>
#include <cstdint>

namespace gfx::detail {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kMaxPages = 4;

using Pixels = std::array<uint8_t, kWidth * kHeight>;

// The picture shown: the visual page. Displays, screenshots and recordings read it.
Pixels& Frame();
// The page drawing goes to: the active page.
Pixels& ActivePage();
// Page n, 0 <= n < kMaxPages.
Pixels& Page(int n);
void SetActivePage(int n);
void SetVisualPage(int n);
int ActivePageNumber();
int VisualPageNumber();
// Every page cleared to 0, page 0 both active and shown.
void ClearPages();

// Bumped on every change of the picture or the palette, so displays and
// recordings can skip unchanged frames cheaply.
uint64_t FrameGeneration();
void MarkFrameChanged();

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using RgbPalette = std::array<Rgb, 16>;

// The colours the 16 indices show now.
const RgbPalette& Palette();
// The standard 16-colour palette.
const RgbPalette& DefaultPalette();

// The hardware behind Palette(): each of the 16 palette registers names one of 64
// colour registers (an EGA colour value 0..63), and each colour register holds a
// 6-bit red, green and blue level.
inline constexpr int kColourRegisters = 64;
uint8_t PaletteRegister(int index);
void SetPaletteRegister(int index, uint8_t colour);
void SetColourRegister(int colour, uint8_t red6, uint8_t green6, uint8_t blue6);
// Registers back to the standard palette.
void ResetPalette();

}  // namespace gfx::detail
