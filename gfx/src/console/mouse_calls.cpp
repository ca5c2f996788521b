// The mouse calls of the C++ API: each the queue's own operation. Asking
// whether a click waits is where a program that only uses the mouse lets the
// display run: it handles events there, and the break key (closing the window,
// or headless the end of all input) ends the program as a key read would.
#include <cstdio>

#include "console/attention.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "gfx/mouse.h"
#include "gfx/program.h"

namespace gfx {

static_assert(kMouseMove == detail::kMouseMove &&
              kMiddleButtonDoubleClick == detail::kMiddleButtonDoubleClick);

bool IsMouseClick(int kind) {
  detail::SyncScreen(detail::SyncPoint::kPoll);
  if (detail::MouseClickWaiting(kind)) return true;
  // A noted break waits for open files as everywhere; the break key typed in
  // order (headless, once input is over) ends as a key read would.
  detail::EndOnNotedBreakWhenSafe();
  if (detail::BreakPending() && !detail::BreakNoted()) {
    std::fputs("^C\n", stderr);
    Halt(255);
  }
  return false;
}

void GetMouseClick(int kind, int& x, int& y) {
  const detail::MousePoint p = detail::TakeMouseClick(kind);
  x = p.x;
  y = p.y;
}

void ClearMouseClick(int kind) { detail::ClearMouseClicks(kind); }

int MouseX() { return detail::MouseX(); }

int MouseY() { return detail::MouseY(); }

void RegisterMouseHandler(int kind, void (*handler)(int x, int y)) {
  detail::SetMouseHandler(kind, handler);
}

void SetMouseQueueStatus(int kind, bool queued) { detail::SetMouseQueueing(kind, queued); }

}  // namespace gfx
