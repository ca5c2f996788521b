// What graphics asks of whatever shows its frames. Graphics never learns which
// display that is: display/ provides these, and reads the pictures back through
// frame_view.h.
#pragma once

#include <string>

namespace gfx::detail {

// Starts the display chosen at program start for InitGraph or initwindow;
// false when none can be started.
bool OpenGraphicsDisplay();
// The room a window can have on the desktop the chosen display would open on;
// false headless or where the display cannot tell.
bool DesktopSize(int& width, int& height);

// A window of the Windows dialect as initwindow asked for it.
struct WindowLook {
  std::string title;
  int left = 0;  // where its outer top-left corner goes on the desktop
  int top = 0;
  bool close_ends_program = true;  // closing it is the break key, else only a request
};
// Window n (0 <= n < kMaxWindows) was opened, and is current.
void ShowWindowOpened(int n, const WindowLook& look);
// Window n was closed; another window may be current now.
void ShowWindowClosed(int n);
// Window n is current: drawing, and ShownFrame(), are its.
void ShowWindowChosen(int n);
// Every window was closed (CloseGraph, InitGraph): what stays on the screen is
// the last current picture.
void ShowWindowsClosed();

}  // namespace gfx::detail
