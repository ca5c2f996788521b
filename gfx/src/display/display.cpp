#include "display/display.h"

#include <unistd.h>

#include <cstdio>

#include "console/terminal.h"

namespace gfx::detail {
namespace {
VideoChoice g_choice = VideoChoice::kHeadless;
DisplayOptions g_options;
std::unique_ptr<Display> g_headless;
std::unique_ptr<Display> g_window;
bool g_notice_given = false;

Display& Headless() {
  if (!g_headless) g_headless = OpenHeadlessDisplay();
  return *g_headless;
}

// Headless without typed-ahead keys reads the terminal, if there is one.
void StartHeadlessKeys() {
  if (g_notice_given) return;
  g_notice_given = true;
  StartTerminalKeys(g_options.title);
}
}  // namespace

void ChooseVideo(VideoChoice choice, const DisplayOptions& options) {
  g_choice = choice;
  g_options = options;
}

bool OpenGraphicsDisplay() {
  switch (g_choice) {
    case VideoChoice::kNone:
      return false;
    case VideoChoice::kHeadless:
      StartHeadlessKeys();
      return true;
    case VideoChoice::kWindow:
    case VideoChoice::kAuto:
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
      StartHeadlessKeys();
      return true;
  }
  return false;
}

Display& CurrentDisplay() { return g_window ? *g_window : Headless(); }

void ResetDisplays() {
  g_window.reset();
  g_choice = VideoChoice::kHeadless;
  g_options = {};
  g_notice_given = true;  // tests never read the terminal
}

}  // namespace gfx::detail
