/*
 * Queues mouse events between a display and the graphics calls, and converts window points to
 * frame pixels.
 */
#include "display/mouse_events.h"

#include <algorithm>
#include <deque>

namespace gfx::detail {
namespace {
constexpr size_t kMaxQueued = 256;
std::deque<MouseEvent> g_events;
int g_x = 0;
int g_y = 0;
}  // namespace

void PushMouseEvent(const MouseEvent& event) {
  // The place follows the newest push, not the last pop, so it can be ahead of events still
  // queued.
  g_x = event.x;
  g_y = event.y;
  if (g_events.size() == kMaxQueued) g_events.pop_front();
  g_events.push_back(event);
}

std::optional<MouseEvent> PopMouseEvent() {
  if (g_events.empty()) return std::nullopt;
  MouseEvent e = g_events.front();
  g_events.pop_front();
  return e;
}

int MouseX() { return g_x; }
int MouseY() { return g_y; }

void ResetMouse() {
  g_events.clear();
  g_x = 0;
  g_y = 0;
}

MouseEvent MouseEventAt(uint16_t kind, int client_x, int client_y, int left, int top, int scale,
                        int width, int height) {
  const int s = std::max(scale, 1);
  // Floor division, so that points left of or above the frame clamp to 0.
  auto frame = [s](int v, int origin) {
    const int d = v - origin;
    return d >= 0 ? d / s : -((-d + s - 1) / s);
  };
  // At scale 3 with left 10, client_x 17 gives 7 / 3 = 2, and 9 gives -1, clamped to 0. The inner
  // max keeps the upper bound from falling below 0 for an empty frame.
  return {kind, std::clamp(frame(client_x, left), 0, std::max(width - 1, 0)),
          std::clamp(frame(client_y, top), 0, std::max(height - 1, 0))};
}

}  // namespace gfx::detail
