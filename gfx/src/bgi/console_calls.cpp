// conio.h and dos.h: keys, the text screen, the timer and the speaker.
#include <cstdio>

#include "conio.h"
#include "dos.h"
#include "gfx/console.h"
#include "gfx/program.h"

namespace {
int g_put_back = -1;  // the character of ungetch, for the next getch
}  // namespace

extern "C" {

int getch(void) {
  gfx::StartPlatform();
  if (g_put_back >= 0) {
    const int c = g_put_back;
    g_put_back = -1;
    return c;
  }
  return gfx::ReadKey();
}

int kbhit(void) {
  gfx::StartPlatform();
  return g_put_back >= 0 || gfx::KeyPressed() ? 1 : 0;
}

int ungetch(int c) {
  if (g_put_back >= 0 || c < 0 || c > 255) return EOF;
  g_put_back = c;
  return c;
}

void clrscr(void) {
  gfx::StartPlatform();
  gfx::ClearTextScreen();
}

void gotoxy(int x, int y) {
  gfx::StartPlatform();
  gfx::GotoTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void delay(unsigned ms) {
  gfx::StartPlatform();
  // Longer waits than the 16-bit call holds go in parts.
  while (ms > 0) {
    const unsigned part = ms > 60000 ? 60000 : ms;
    gfx::Delay(static_cast<uint16_t>(part));
    ms -= part;
  }
}

void sound(unsigned hz) {
  gfx::StartPlatform();
  gfx::Sound(static_cast<uint16_t>(hz > 65535 ? 65535 : hz));
}

void nosound(void) {
  gfx::StartPlatform();
  gfx::NoSound();
}

}  // extern "C"
