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
  if (uint8_t* page = ActivePixels()) {
    page[static_cast<size_t>(ay) * static_cast<size_t>(FrameWidth()) + static_cast<size_t>(ax)] =
        static_cast<uint8_t>(KeptColour(color));
  }
  MarkFrameChanged();
}

}  // namespace gfx::detail
