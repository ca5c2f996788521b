// The mouse as a window display sees it: events in frame pixels, for the
// Windows dialect's mouse calls. The kinds are the Win32 message numbers the
// dialect uses (WM_MOUSEMOVE 0x0200 .. WM_MBUTTONDBLCLK 0x0209) on every
// system. The displays push, the graphics calls pop; neither knows the other.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx::detail {

struct MouseEvent {
  uint16_t kind;  // 0x0200..0x0209
  int x;          // in frame pixels, 0..width-1
  int y;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

inline constexpr uint16_t kMouseMove = 0x0200;
inline constexpr uint16_t kMouseLastKind = 0x0209;

// Notes the event and the pointer's place. Events beyond a bounded queue drop
// the oldest, so a program that never asks costs nothing.
void PushMouseEvent(const MouseEvent& event);
std::optional<MouseEvent> PopMouseEvent();
// Where the pointer was last seen over the frame (0, 0 before any event).
int MouseX();
int MouseY();
void ResetMouse();

// A window point in client pixels to the frame pixel under it, for a frame
// shown at scale with its top-left at (left, top): clamped to the frame, so a
// button let go outside still reports a point of the picture.
MouseEvent MouseEventAt(uint16_t kind, int client_x, int client_y, int left, int top, int scale,
                        int width, int height);

}  // namespace gfx::detail
