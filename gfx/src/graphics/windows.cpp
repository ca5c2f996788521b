// Windows of the Windows dialect: a table of open windows, each with its frame
// and settings set aside while another is current. The current window's frame
// and settings are the ones drawing uses, so no drawing code knows of windows.
#include "gfx/windows.h"

#include <array>
#include <cstdio>
#include <string>

#include "console/call_trace.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "gfx/graph.h"
#include "graphics/frame_view.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/presenter.h"
#include "graphics/window_table.h"

namespace gfx {
namespace detail {
namespace {
// Switches drawing between windows by exchanging whole frames and settings with one live set. A
// switch parks the current window in its slot, then loads the chosen one and tells the presenter.
// Opening a window also parks first, and loads the old one back if the frame or the display cannot
// be had; closing the current window loads another without parking. A slot's frame, settings and
// generation hold good only while its window is not current, so readers check the current number
// first. Closing the last window goes through CloseGraph.
struct WindowSlot {
  bool open = false;
  bool close_ends_program = true;
  SavedFrame frame;  // empty while the window is current
  GraphState state;
  uint64_t generation = 0;  // the picture's, as it was set aside
};

std::array<WindowSlot, kMaxWindows> g_windows;
int g_current = kNoCurrentWindow;

// The range is tested before the index, so negative markers such as kNoCurrentWindow simply count
// as not open.
bool IsOpen(int n) { return n >= 0 && n < kMaxWindows && g_windows[static_cast<size_t>(n)].open; }

WindowSlot& Slot(int n) { return g_windows[static_cast<size_t>(n)]; }

// The current window's frame and settings into its slot.
void Park() {
  // InitWindow also calls this when no window is current; there is then no slot to fill.
  if (g_current < 0) return;
  WindowSlot& slot = Slot(g_current);
  ExchangeFrame(slot.frame);
  slot.state = Graph();
  slot.generation = FrameGeneration();
}

// Window n's frame and settings become current.
void Load(int n) {
  WindowSlot& slot = Slot(n);
  ExchangeFrame(slot.frame);
  // Drops whatever frame was live before the exchange. A caller that wants to keep it must call
  // Park first; CloseWindow and a failed InitWindow rely on the drop.
  slot.frame = {};
  Graph() = slot.state;
  g_current = n;
  SetCloseEndsProgram(slot.close_ends_program);
}

void Refuse(int16_t code) { Graph().result = code; }
}  // namespace

void ForgetWindows() {
  // Read before the table is cleared: with no window current, the close setting and the screen are
  // left alone.
  const bool any = g_current >= 0;
  for (WindowSlot& slot : g_windows) slot = {};
  g_current = kNoCurrentWindow;
  if (!any) return;
  // Closing what stays on the screen is the break key again, as in a classic mode.
  SetCloseEndsProgram(true);
  ShowWindowsClosed();
}

// The view borrows the pixels rather than copying them, so for a parked window it holds only until
// that slot's frame is exchanged or cleared.
bool WindowPicture(int n, FrameView& view, uint64_t& generation) {
  if (!IsOpen(n)) return false;
  if (n == g_current) {
    view = ShownFrame();
    generation = FrameGeneration();
    return true;
  }
  const WindowSlot& slot = Slot(n);
  const FrameStore& frame = slot.frame.frame;
  // The shown page is found by offset: visual page 1 starts page_bytes into the store, page 0 at
  // its beginning.
  const auto* pages = reinterpret_cast<const uint8_t*>(frame.store.data());
  view = {frame.width, frame.height, frame.kind,
          pages + static_cast<size_t>(slot.frame.visual) * frame.page_bytes};
  generation = slot.generation;
  return true;
}

bool WindowCurrent() { return g_current >= 0; }

}  // namespace detail

int InitWindow(int width, int height, std::string_view title, int left, int top, bool double_buffer,
               bool close_ends_program) {
  if (detail::Tracing()) detail::TraceCall("InitWindow", {width, height, left, top});
  if (width < 1 || height < 1 || width > kMaxWindowSide || height > kMaxWindowSide) {
    std::fprintf(stderr, "initwindow: a window of %d x %d pixels is outside 1 x 1 to %d x %d\n",
                 width, height, kMaxWindowSide, kMaxWindowSide);
    detail::Refuse(kGrInvalidMode);
    return kNoCurrentWindow;
  }
  // Takes the lowest free number: with 0 and 2 open, the new window is 1. Refusals up to here
  // leave the current window untouched.
  int n = 0;
  while (n < kMaxWindows && detail::IsOpen(n)) ++n;
  if (n == kMaxWindows) {
    std::fprintf(stderr, "initwindow: %d windows are open already\n", kMaxWindows);
    detail::Refuse(kGrError);
    return kNoCurrentWindow;
  }
  detail::GraphState& g = detail::Graph();
  const int previous = detail::g_current;
  detail::Park();
  // A classic mode that was open ends here; its frame goes with the new one's.
  detail::SavedFrame classic;
  if (previous < 0) detail::ExchangeFrame(classic);
  // The code is stored last because Load replaces the whole state, the result included. Without a
  // previous window only the frame is put back, so callers restore the settings themselves first.
  auto restore = [&](int16_t code) {
    if (previous >= 0) {
      detail::Load(previous);
    } else {
      detail::ExchangeFrame(classic);
    }
    detail::Refuse(code);
    return kNoCurrentWindow;
  };
  const detail::GraphState before = g;
  if (!detail::MakeFrame(width, height, 2, detail::PixelKind::kRgb)) {
    g = before;
    return restore(kGrNoLoadMem);
  }
  if (!detail::OpenGraphicsDisplay()) {
    g = before;
    return restore(kGrNotDetected);
  }
  g = detail::GraphState{};
  g.initialised = true;
  g.mode = {detail::kWindowDriver, 0};
  detail::ApplyDefaults(g);
  if (double_buffer) detail::SetActivePage(1);
  detail::WindowSlot& slot = detail::Slot(n);
  slot.open = true;
  slot.close_ends_program = close_ends_program;
  // Nothing can be refused from here on. A failure above leaves slot n closed, with nothing in it
  // to undo.
  detail::g_current = n;
  detail::SetCloseEndsProgram(close_ends_program);
  detail::MarkFrameChanged();
  detail::ShowWindowOpened(n, {std::string(title), left, top, close_ends_program});
  return n;
}

void CloseWindow(int window) {
  if (window == kAllWindows) return CloseGraph();
  if (window == kCurrentWindow) window = detail::g_current;
  if (!detail::IsOpen(window)) return;
  if (window != detail::g_current) {
    detail::Slot(window) = {};
    detail::ShowWindowClosed(window);
    return;
  }
  // The lowest-numbered other open window takes over.
  const int next = [&] {
    for (int n = 0; n < kMaxWindows; ++n) {
      if (n != window && detail::IsOpen(n)) return n;
    }
    return kNoCurrentWindow;
  }();
  if (next == kNoCurrentWindow) return CloseGraph();
  detail::Slot(window) = {};
  detail::Load(next);
  detail::ShowWindowClosed(window);
  detail::ShowWindowChosen(next);
}

int GetCurrentWindow() { return detail::g_current; }

void SetCurrentWindow(int window) {
  if (window == detail::g_current || !detail::IsOpen(window)) return;
  // Park must come first: Load overwrites both the live settings and the current number that Park
  // uses to find its slot.
  detail::Park();
  detail::Load(window);
  detail::ShowWindowChosen(window);
}

int GetWindowWidth() {
  detail::RequireGraphics();
  return GetMaxX() + 1;
}

int GetWindowHeight() {
  detail::RequireGraphics();
  return GetMaxY() + 1;
}

int GetMaxWidth() {
  // The headless size stands unless DesktopSize replaces it.
  int width = kHeadlessDesktopWidth, height = kHeadlessDesktopHeight;
  detail::DesktopSize(width, height);
  return width;
}

int GetMaxHeight() {
  int width = kHeadlessDesktopWidth, height = kHeadlessDesktopHeight;
  detail::DesktopSize(width, height);
  return height;
}

void SwapBuffers() {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("SwapBuffers", {});
  // Both numbers are read before either is set: drawing on 1 and showing 0 becomes showing 1 and
  // drawing on 0.
  const int active = detail::ActivePageNumber();
  const int shown = detail::VisualPageNumber();
  detail::SetVisualPage(active);
  detail::SetActivePage(shown);
  detail::SyncScreen(detail::SyncPoint::kDraw);
}

bool WindowCloseRequested() { return detail::CloseRequested(); }

}  // namespace gfx
