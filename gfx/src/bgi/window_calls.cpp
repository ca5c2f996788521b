// The Windows dialect's window calls: each a door into the C++ call.
#include "gfx/program.h"
#include "gfx/windows.h"
#include "graphics.h"

extern "C" {

// The parentheses around the name keep a function-like macro called initwindow, should a header
// define one, from expanding here, so that the function itself gets defined.
int(initwindow)(int width, int height, const char* title, int left, int top, int dbflag,
                int closeflag) {
  gfx::StartPlatform();
  // A null title becomes "Windows BGI", while an empty string is passed on as it is. Both flags
  // take any nonzero value as true.
  return gfx::InitWindow(width, height, title != nullptr ? title : "Windows BGI", left, top,
                         dbflag != 0, closeflag != 0);
}

void closewindow(int window) {
  gfx::StartPlatform();
  gfx::CloseWindow(window);
}

int getcurrentwindow(void) {
  gfx::StartPlatform();
  return gfx::GetCurrentWindow();
}

void setcurrentwindow(int window) {
  gfx::StartPlatform();
  gfx::SetCurrentWindow(window);
}

int getwindowwidth(void) {
  gfx::StartPlatform();
  return gfx::GetWindowWidth();
}

int getwindowheight(void) {
  gfx::StartPlatform();
  return gfx::GetWindowHeight();
}

int getmaxwidth(void) {
  gfx::StartPlatform();
  return gfx::GetMaxWidth();
}

int getmaxheight(void) {
  gfx::StartPlatform();
  return gfx::GetMaxHeight();
}

void swapbuffers(void) {
  gfx::StartPlatform();
  gfx::SwapBuffers();
}

int closerequested(void) {
  gfx::StartPlatform();
  // The C caller gets the bool as an int, 1 or 0.
  return gfx::WindowCloseRequested() ? 1 : 0;
}

}  // extern "C"
