// The mouse of the Windows dialect: the pointer's position, a queue per kind of
// event, a handler per kind.
//
// The displays deliver events (DeliverMouseEvent) on the program's thread, from
// their event handling, so nothing here locks. Every kind is queued by default;
// each queue holds at most kMouseQueueCapacity events and, when full, drops its
// oldest, so a program that never asks loses old events, never memory. A kind
// outside kFirstMouseKind..kLastMouseKind is no error: nothing is queued for it,
// nothing is waiting, and taking a click of it gives (-1, -1).
#pragma once

#include <cstddef>

namespace gfx::detail {

// The kinds are the Win32 message numbers.
inline constexpr int kMouseMove = 0x0200;
inline constexpr int kLeftButtonDown = 0x0201;
inline constexpr int kLeftButtonUp = 0x0202;
inline constexpr int kLeftButtonDoubleClick = 0x0203;
inline constexpr int kRightButtonDown = 0x0204;
inline constexpr int kRightButtonUp = 0x0205;
inline constexpr int kRightButtonDoubleClick = 0x0206;
inline constexpr int kMiddleButtonDown = 0x0207;
inline constexpr int kMiddleButtonUp = 0x0208;
inline constexpr int kMiddleButtonDoubleClick = 0x0209;
inline constexpr int kFirstMouseKind = kMouseMove;
inline constexpr int kLastMouseKind = kMiddleButtonDoubleClick;

inline constexpr size_t kMouseQueueCapacity = 256;

struct MousePoint {
  int x = -1;
  int y = -1;
  friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

using MouseHandler = void (*)(int x, int y);

bool IsMouseKind(int kind);

// An event of `kind` at (x, y) in frame pixels: the position follows it, it is
// queued when its kind is queued, and the kind's handler is called with it. A
// handler that makes more events arrive (it waits, say) does not run inside
// itself: their handlers run after it returns, in order. Unknown kinds only
// move the position.
void DeliverMouseEvent(int kind, int x, int y);

// The position of the latest event of any kind; (0, 0) before the first.
int MouseX();
int MouseY();

// Whether an event of that kind is queued (ismouseclick).
bool MouseClickWaiting(int kind);
// The oldest queued event of that kind, removed; (-1, -1) when there is none
// (getmouseclick).
MousePoint TakeMouseClick(int kind);
// Forgets the queued events of that kind (clearmouseclick).
void ClearMouseClicks(int kind);

// The handler called for each event of that kind; nullptr for none
// (registermousehandler).
void SetMouseHandler(int kind, MouseHandler handler);
// Whether events of that kind are queued from now on; those already queued
// stay (setmousequeuestatus).
void SetMouseQueueing(int kind, bool queued);

// No events, no handlers, every kind queued, the position (0, 0).
void ResetMouse();

}  // namespace gfx::detail
