// What displays, screenshots and recordings see of the frame: one read-only view
// of the page shown, its size, its pixel kind and the palette. They learn nothing
// else about how graphics keeps its pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gfx::detail {

// Indexed: one byte a pixel, a colour index 0..15 shown through the palette.
// Rgb: four bytes a pixel, red, green, blue and one unused byte, in that order in
// memory (the value r | g << 8 | b << 16 on this little-endian platform).
enum class PixelKind : uint8_t { kIndexed, kRgb };

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using RgbPalette = std::array<Rgb, 16>;

struct FrameView {
  int width = 0;
  int height = 0;
  PixelKind kind = PixelKind::kIndexed;
  const uint8_t* pixels = nullptr;  // height rows of RowBytes() bytes, no padding

  int BytesPerPixel() const { return kind == PixelKind::kRgb ? 4 : 1; }
  size_t RowBytes() const {
    return static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel());
  }
  size_t Bytes() const { return RowBytes() * static_cast<size_t>(height); }
  const uint8_t* Row(int y) const { return pixels + static_cast<size_t>(y) * RowBytes(); }
  // The colour of pixel (x, y) inside the frame.
  Rgb ColourAt(int x, int y, const RgbPalette& palette) const {
    if (kind == PixelKind::kIndexed) return palette[Row(y)[x] & 0x0F];
    const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2]};
  }
};

// The page shown now.
FrameView ShownFrame();
// The page window n of the Windows dialect shows (the current one's is
// ShownFrame()) and the generation of its picture; false when no window n is
// open. Valid until graphics is next called.
bool WindowPicture(int n, FrameView& view, uint64_t& generation);
// The colours the 16 indices show now.
const RgbPalette& Palette();
// Bumped on every change of the picture, its size or the palette, so displays and
// recordings can skip unchanged frames cheaply.
uint64_t FrameGeneration();

}  // namespace gfx::detail
