#include "console/break_signals.h"

#include <windows.h>

#include "console/keyboard.h"

namespace gfx::detail {
namespace {
// On a thread of its own: only notes the break, which the program's next key
// read acts on.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      NoteBreak();
      return TRUE;
    default:
      return FALSE;
  }
}
}  // namespace

void InstallBreakSignals() {
  static bool installed = false;
  if (installed) return;
  installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

}  // namespace gfx::detail
