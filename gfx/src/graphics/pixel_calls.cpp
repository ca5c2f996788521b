// The rarer cases of the pixel calls, out of line so that the inline ones stay
// small.
#include "graphics/pixel_calls.h"

#include "graphics/canvas.h"

namespace gfx::detail {

void PutPixelChecked(int16_t x, int16_t y, uint32_t color) {
  RequireGraphics();
  PutPixelReady(x, y, color);
}

uint32_t GetPixelChecked(int16_t x, int16_t y) {
  RequireGraphics();
  return GetPixelReady(x, y);
}

void PutPixelOther(int32_t ax, int32_t ay, uint32_t color) {
  const uint32_t kept = KeptColour(color);
  const size_t at =
      static_cast<size_t>(ay) * static_cast<size_t>(FrameWidth()) + static_cast<size_t>(ax);
  if (uint32_t* rgb = ActiveRgbPixels()) {
    rgb[at] = RgbPixelOf(kept);
  } else if (uint8_t* page = ActivePixels()) {
    page[at] = static_cast<uint8_t>(kept);
  }
  MarkFrameChanged();
}

uint32_t GetPixelOther(int32_t ax, int32_t ay) {
  const uint32_t* rgb = ActiveRgbPixels();
  if (rgb == nullptr) return 0;
  return ValueOfRgbPixel(
      rgb[static_cast<size_t>(ay) * static_cast<size_t>(FrameWidth()) + static_cast<size_t>(ax)]);
}
}  // namespace gfx::detail
