// The Windows dialect's mouse calls: each a door into the C++ call.
#include "gfx/mouse.h"
#include "gfx/program.h"
#include "graphics.h"

extern "C" {

int regionfx_ismouseclick(int kind) {
  gfx::StartPlatform();
  return gfx::IsMouseClick(kind) ? 1 : 0;
}

// Reads into locals first, since the C++ call fills references while a C caller may pass null for
// a coordinate it does not want. A null pointer is skipped and the other one is still written.
void getmouseclick(int kind, int* x, int* y) {
  gfx::StartPlatform();
  int px = -1, py = -1;
  gfx::GetMouseClick(kind, px, py);
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
}

void clearmouseclick(int kind) {
  gfx::StartPlatform();
  gfx::ClearMouseClick(kind);
}

int mousex(void) {
  gfx::StartPlatform();
  return gfx::MouseX();
}

int mousey(void) {
  gfx::StartPlatform();
  return gfx::MouseY();
}

void registermousehandler(int kind, void (*handler)(int x, int y)) {
  gfx::StartPlatform();
  gfx::RegisterMouseHandler(kind, handler);
}

void setmousequeuestatus(int kind, int status) {
  gfx::StartPlatform();
  // Any nonzero status becomes true: 1, 2 and -1 are all the same here.
  gfx::SetMouseQueueStatus(kind, status != 0);
}

}  // extern "C"
