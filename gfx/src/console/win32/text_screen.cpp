// The text screen of text mode, which here is the console on standard output.
#include <windows.h>

#include <cstdio>

#include "gfx/console.h"

namespace gfx {
namespace {
// Only a console is cleared or moved in; a file or a pipe gets nothing.
HANDLE ConsoleOutput(CONSOLE_SCREEN_BUFFER_INFO& info) {
  std::fflush(stdout);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return nullptr;
  return GetConsoleScreenBufferInfo(out, &info) != 0 ? out : nullptr;
}
}  // namespace

void ClearTextScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE out = ConsoleOutput(info);
  if (out == nullptr) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(out, info.wAttributes, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(out, COORD{0, 0});
}

void GotoTextXY(int16_t x, int16_t y) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (x < 1 || y < 1) return;
  HANDLE out = ConsoleOutput(info);
  if (out == nullptr) return;
  // Rows count from the top of the window, as on a terminal.
  SetConsoleCursorPosition(
      out, COORD{static_cast<SHORT>(x - 1), static_cast<SHORT>(info.srWindow.Top + y - 1)});
}

}  // namespace gfx
