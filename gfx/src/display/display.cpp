/*
 * Picks between a window and a headless display and forwards the core's screen, tone, key and
 * window calls to the one in use. ChooseVideo records the choice and OpenGraphicsDisplay acts on
 * it; after that g_window alone decides the routing, with the headless display, made on first use,
 * standing in while it is empty. Key calls go through KeyboardDisplay, which also starts terminal
 * keys when there is no window.
 */
#include "display/display.h"

#include <cstdio>

#include "console/terminal.h"

namespace gfx::detail {
namespace {
VideoChoice g_choice = VideoChoice::kHeadless;
DisplayOptions g_options;
std::unique_ptr<Display> g_headless;
std::unique_ptr<Display> g_window;
bool g_terminal_off = false;  // in-process tests type their keys themselves

Display& Headless() {
  if (!g_headless) g_headless = OpenHeadlessDisplay();
  return *g_headless;
}

// Headless without typed-ahead keys reads the terminal, if there is one; the
// notice only comes once graphics runs there.
void StartHeadlessKeys(bool graphics) {
  if (g_terminal_off) return;
  StartTerminalKeys();
  if (graphics) AnnounceTerminalKeys(g_options.title);
}
}  // namespace

// Only recorded here: a window that is already open stays the current display whatever the new
// choice says.
void ChooseVideo(VideoChoice choice, const DisplayOptions& options) {
  g_choice = choice;
  g_options = options;
}

bool OpenGraphicsDisplay() {
  switch (g_choice) {
    case VideoChoice::kNone:
      return false;
    case VideoChoice::kHeadless:
      StartHeadlessKeys(true);
      return true;
    case VideoChoice::kWindow:
    case VideoChoice::kAuto:
      // An open window is reused by later calls, and after a failure the next call tries again.
      // Under kAuto the reason is dropped and headless takes over.
      if (!g_window) {
        std::string why;
        g_window = OpenWindowDisplay(g_options, why);
        // Asked for a window: say why there is none before graphics fails.
        if (!g_window && g_choice == VideoChoice::kWindow) {
          std::fprintf(stderr, "%s: no window: %s\n", g_options.title.c_str(), why.c_str());
        }
      }
      if (g_window) return true;
      if (g_choice == VideoChoice::kWindow) return false;
      StartHeadlessKeys(true);
      return true;
  }
  return false;
}

bool DesktopSize(int& width, int& height) {
  if (g_choice == VideoChoice::kHeadless || g_choice == VideoChoice::kNone) return false;
  return WindowDesktopSize(width, height);
}

Display& CurrentDisplay() { return g_window ? *g_window : Headless(); }

Display& KeyboardDisplay() {
  if (g_window) return *g_window;
  // Reached at each key sync or wait without a window, so StartTerminalKeys must bear repeated
  // calls.
  StartHeadlessKeys(false);
  return Headless();
}

void SyncScreen(SyncPoint point) { CurrentDisplay().Sync(point); }
void ScreenWhileDrawing() { CurrentDisplay().WhileDrawing(); }
void SetScreenTone(uint16_t hz) { CurrentDisplay().SetTone(hz); }
void SyncKeyInput(SyncPoint point) { KeyboardDisplay().Sync(point); }
void WaitForKeyInput() { KeyboardDisplay().WaitForKey(); }

void ShowWindowOpened(int n, const WindowLook& look) { CurrentDisplay().WindowOpened(n, look); }
void ShowWindowClosed(int n) { CurrentDisplay().WindowClosed(n); }
void ShowWindowChosen(int n) { CurrentDisplay().WindowChosen(n); }
void ShowWindowsClosed() { CurrentDisplay().WindowsClosed(); }

void ResetDisplays() {
  g_window.reset();
  g_choice = VideoChoice::kHeadless;
  g_options = {};
  // Nothing here turns terminal keys on again, and g_headless is kept with its state.
  g_terminal_off = true;
}

}  // namespace gfx::detail
