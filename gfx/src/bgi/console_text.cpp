// conio's text output: putch, cputs and cprintf in the colours of textcolor and
// textbackground, clreol and getche. The colours reach a terminal only, as
// escapes around each piece of text, so printf and a file or pipe never see them.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "conio.h"
#include "gfx/program.h"

namespace {
int g_color = LIGHTGRAY;
int g_background = BLACK;

bool OnTerminal() { return isatty(STDOUT_FILENO) == 1; }

// The terminal's colour numbers in DOS order (blue and red swap places).
int AnsiColor(int dos) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dos & 7];
}

// Writes text in the current colours; default colours need no escapes.
void WriteColored(const char* text, size_t size) {
  const bool colored = OnTerminal() && (g_color != LIGHTGRAY || g_background != BLACK);
  if (colored) {
    const int fg = (g_color & 8) != 0 ? 90 + AnsiColor(g_color) : 30 + AnsiColor(g_color);
    std::printf("\033[%d;%d%sm", fg, 40 + AnsiColor(g_background),
                (g_color & BLINK) != 0 ? ";5" : "");
  }
  std::fwrite(text, 1, size, stdout);
  if (colored) std::fputs("\033[0m", stdout);
  std::fflush(stdout);
}
}  // namespace

extern "C" {

void clreol(void) {
  if (!OnTerminal()) return;
  std::fputs("\033[K", stdout);
  std::fflush(stdout);
}

void textcolor(int newcolor) { g_color = newcolor & (15 | BLINK); }

void textbackground(int newcolor) { g_background = newcolor & 7; }

int putch(int c) {
  const char ch = static_cast<char>(c);
  WriteColored(&ch, 1);
  return c & 0xFF;
}

int cputs(const char* string) {
  if (string == nullptr) return 0;
  const std::string text(string);
  WriteColored(text.data(), text.size());
  return text.empty() ? 0 : static_cast<unsigned char>(text.back());
}

int cprintf(const char* format, ...) {
  if (format == nullptr) return -1;
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (size < 0) {
    va_end(again);
    return size;
  }
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  WriteColored(text.data(), static_cast<size_t>(size));
  return size;
}

int getche(void) {
  const int key = getch();
  if (key != 0) putch(key);
  return key;
}

}  // extern "C"
