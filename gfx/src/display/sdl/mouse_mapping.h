// SDL mouse events as the Windows dialect's mouse events in frame pixels: the
// window shows the frame at a whole scale with its corner at (left, top), so a
// window point maps back by the same numbers (FramePixelAt, as every window
// display maps it); points on the border around the frame go to its nearest
// edge. A second press of a double click is the double-click kind in place of
// a press, as Windows sends it.
#pragma once

#include <SDL.h>

#include <optional>

#include "console/mouse.h"
#include "display/window_mouse.h"

namespace gfx::detail {

struct FramePlacement {
  int left = 0;  // the frame's corner in the window (negative: cut off)
  int top = 0;
  int scale = 1;
  int width = 1;  // the frame's size
  int height = 1;
};

struct MappedMouseEvent {
  int kind;
  int x, y;
  friend bool operator==(const MappedMouseEvent&, const MappedMouseEvent&) = default;
};

inline std::optional<MappedMouseEvent> MapMouseEvent(const SDL_Event& event,
                                                     const FramePlacement& at) {
  auto place = [&](int kind, int x, int y) {
    const MousePoint p = FramePixelAt(x, y, at.left, at.top, at.scale, at.width, at.height);
    return MappedMouseEvent{kind, p.x, p.y};
  };
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    return place(kMouseMove, event.motion.x, event.motion.y);
  }
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return std::nullopt;
  const SDL_MouseButtonEvent& b = event.button;
  if (b.which == SDL_TOUCH_MOUSEID) return std::nullopt;
  int down = 0;
  switch (b.button) {
    case SDL_BUTTON_LEFT:
      down = kLeftButtonDown;
      break;
    case SDL_BUTTON_RIGHT:
      down = kRightButtonDown;
      break;
    case SDL_BUTTON_MIDDLE:
      down = kMiddleButtonDown;
      break;
    default:
      return std::nullopt;
  }
  // Each kind's up is one past its down and its double click two past.
  int kind = down + 1;
  if (event.type == SDL_MOUSEBUTTONDOWN) kind = b.clicks % 2 == 0 ? down + 2 : down;
  return place(kind, b.x, b.y);
}

}  // namespace gfx::detail
