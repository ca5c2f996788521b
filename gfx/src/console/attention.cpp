#include "console/attention.h"

#include <cstdio>

#include "console/keyboard.h"
#include "console/screen.h"
#include "gfx/program.h"

namespace gfx::detail {

void Attend() {
  // A drawing call made while the display handles its events (a handler the
  // program gave it) does not go round again.
  static bool attending = false;
  if (attending) return;
  attending = true;
  g_attention.store(false, std::memory_order_relaxed);
  if (!BreakNoted()) ScreenWhileDrawing();
  attending = false;
  EndOnNotedBreakWhenSafe();
}

void EndOnNotedBreakWhenSafe() {
  if (!BreakNoted()) return;
  if (OpenFiles() > 0) {
    AskAttention();  // look again at the next call
    return;
  }
  std::fputs("^C\n", stderr);
  Halt(255);
}

}  // namespace gfx::detail
