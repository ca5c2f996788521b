#include "console/attention.h"

#include <cstdio>

#include "console/keyboard.h"
#include "display/display.h"
#include "gfx/program.h"
#include "services/file_faults.h"

namespace gfx::detail {

void Attend() {
  g_attention.store(false, std::memory_order_relaxed);
  if (!BreakNoted()) CurrentDisplay().WhileDrawing();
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
