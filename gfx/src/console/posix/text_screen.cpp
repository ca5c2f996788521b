// The text screen of text mode, which here is the terminal on standard output.
#include <unistd.h>

#include <cstdio>

#include "gfx/console.h"

namespace gfx {
namespace {
// Escapes only where a terminal reads them; a file or a pipe gets none.
bool OnTerminal() { return isatty(STDOUT_FILENO) == 1; }
}  // namespace

void ClearTextScreen() {
  if (!OnTerminal()) return;
  std::fputs("\033[2J\033[H", stdout);
  std::fflush(stdout);
}

void GotoTextXY(int16_t x, int16_t y) {
  if (!OnTerminal() || x < 1 || y < 1) return;
  std::printf("\033[%d;%dH", y, x);
  std::fflush(stdout);
}

}  // namespace gfx
