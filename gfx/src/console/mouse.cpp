/*
 * Each delivered event updates the shared position, then may go two separate ways: into its kind's
 * queue for the program to take later, and to its kind's handler. Handler calls pass through one
 * pending list shared by all kinds, which the outermost DeliverMouseEvent drains, so they run in
 * order of arrival and do not nest.
 */
#include "console/mouse.h"

#include <array>
#include <deque>

namespace gfx::detail {
namespace {

// Both ends count: 0x0209 - 0x0200 + 1 gives 10 slots, and StateOf maps a kind to its offset from
// the first.
constexpr size_t kKinds = kLastMouseKind - kFirstMouseKind + 1;

struct KindState {
  std::deque<MousePoint> queue;
  MouseHandler handler = nullptr;
  bool queued = true;
};

struct HandlerCall {
  MouseHandler handler;
  MousePoint at;
};

std::array<KindState, kKinds> g_kinds;
MousePoint g_position{0, 0};
// Calls that arrived while a handler ran; bounded like the queues.
std::deque<HandlerCall> g_pending_calls;
bool g_in_handler = false;

KindState* StateOf(int kind) {
  if (!IsMouseKind(kind)) return nullptr;
  return &g_kinds[static_cast<size_t>(kind - kFirstMouseKind)];
}

}  // namespace

bool IsMouseKind(int kind) { return kind >= kFirstMouseKind && kind <= kLastMouseKind; }

void DeliverMouseEvent(int kind, int x, int y) {
  g_position = {x, y};
  KindState* state = StateOf(kind);
  if (state == nullptr) return;
  if (state->queued) {
    if (state->queue.size() == kMouseQueueCapacity) state->queue.pop_front();
    state->queue.push_back({x, y});
  }
  if (state->handler == nullptr) return;
  if (g_pending_calls.size() == kMouseQueueCapacity) g_pending_calls.pop_front();
  // The handler is stored with the point, so replacing it later does not redirect calls already
  // pending.
  g_pending_calls.push_back({state->handler, {x, y}});
  // A nested delivery stops here; the loop already running below picks up its call.
  if (g_in_handler) return;
  g_in_handler = true;
  while (!g_pending_calls.empty()) {
    // Copied and popped before the call, since the handler may deliver events that change this
    // deque.
    const HandlerCall call = g_pending_calls.front();
    g_pending_calls.pop_front();
    call.handler(call.at.x, call.at.y);
  }
  g_in_handler = false;
}

int MouseX() { return g_position.x; }
int MouseY() { return g_position.y; }

bool MouseClickWaiting(int kind) {
  const KindState* state = StateOf(kind);
  return state != nullptr && !state->queue.empty();
}

MousePoint TakeMouseClick(int kind) {
  KindState* state = StateOf(kind);
  if (state == nullptr || state->queue.empty()) return {};
  const MousePoint point = state->queue.front();
  state->queue.pop_front();
  return point;
}

void ClearMouseClicks(int kind) {
  if (KindState* state = StateOf(kind)) state->queue.clear();
}

void SetMouseHandler(int kind, MouseHandler handler) {
  if (KindState* state = StateOf(kind)) state->handler = handler;
}

void SetMouseQueueing(int kind, bool queued) {
  if (KindState* state = StateOf(kind)) state->queued = queued;
}

void ResetMouse() {
  for (KindState& state : g_kinds) state = {};
  g_position = {0, 0};
  g_pending_calls.clear();
  g_in_handler = false;
}

}  // namespace gfx::detail
