#include "display/window_mouse.h"

#include <algorithm>

namespace gfx::detail {

MousePoint FramePixelAt(int client_x, int client_y, int left, int top, int scale, int width,
                        int height) {
  const int s = std::max(scale, 1);
  // Floor division, so that points left of or above the frame clamp to 0.
  auto frame = [s](int v, int origin) {
    const int d = v - origin;
    return d >= 0 ? d / s : -((-d + s - 1) / s);
  };
  return {std::clamp(frame(client_x, left), 0, std::max(width - 1, 0)),
          std::clamp(frame(client_y, top), 0, std::max(height - 1, 0))};
}

}  // namespace gfx::detail
