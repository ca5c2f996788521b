/*
 * Compares a frame row by row with the copy kept from the previous call and converts just the
 * differing span of each row to RGBA words. The same pass refreshes the copy and widens the
 * returned rectangle, so all three stay in step.
 */
#include "display/web/canvas_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace gfx::detail {
namespace {

// RGBA bytes in memory, as a little-endian word (as the frame's RGB pixels are).
static_assert(std::endian::native == std::endian::little);
constexpr uint32_t kOpaque = 0xFF000000U;
uint32_t Rgba(Rgb c) { return c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16) | kOpaque; }

}  // namespace

Rect CanvasPixels::Update(const FrameView& frame, const RgbPalette& palette) {
  bool whole = false;
  if (!shown_.SameShape(frame)) {
    shown_.Reshape(frame);
    rgba_.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), kOpaque);
    whole = true;
  }
  // An RGB frame does not go through the palette.
  if (frame.kind == PixelKind::kIndexed && palette != palette_) whole = true;
  palette_ = palette;
  std::array<uint32_t, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = Rgba(palette[i]);

  const int bpp = frame.BytesPerPixel();
  const auto row_bytes = static_cast<int>(frame.RowBytes());
  int left = frame.width;
  int right = 0;  // just past the last changed column
  int top = frame.height;
  int bottom = 0;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* now = frame.Row(y);
    uint8_t* was = shown_.bytes.data() + static_cast<size_t>(y) * frame.RowBytes();
    int first = 0;
    int end = row_bytes;
    // After a palette change equal bytes can stand for other colours, so a whole update skips the
    // comparison.
    if (!whole) {
      first = FirstDifference(now, was, row_bytes);
      if (first == row_bytes) continue;
      end = first + EndOfDifference(now + first, was + first, row_bytes - first);
    }
    // Widens the byte span to whole pixels: at 4 bytes per pixel, bytes 5 up to 10 give x0 = 1 and
    // x1 = 13 / 4 = 3, so pixels 1 and 2.
    const int x0 = first / bpp;
    const int x1 = (end + bpp - 1) / bpp;
    uint32_t* out = rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width);
    if (frame.kind == PixelKind::kIndexed) {
      // The mask keeps the index inside the 16 colours: 0x1F picks colour 15.
      for (int x = x0; x < x1; ++x) out[x] = colours[now[x] & 0x0F];
    } else {
      for (int x = x0; x < x1; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, now + static_cast<size_t>(x) * 4, 4);
        out[x] = v | kOpaque;
      }
    }
    const size_t from = static_cast<size_t>(x0) * static_cast<size_t>(bpp);
    // Without this copy the same bytes would differ again at the next update.
    std::memcpy(was + from, now + from, static_cast<size_t>(x1 - x0) * static_cast<size_t>(bpp));
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  // With no changed row, top is still frame.height and bottom 0.
  if (top >= bottom) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace gfx::detail
