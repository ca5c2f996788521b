// A Windows-dialect program in C++, as a user builds it from the zip: the
// default arguments of initwindow, getmouseclick with references, ismouseclick
// as bool, and closegraph(window). Prints each left click and the window's
// size; ends after the second click.
#include <graphics.h>

#include <cstdio>

int main() {
  const int window = initwindow(200, 120, "Zip dialect");
  setbkcolor(COLOR(10, 20, 30));
  cleardevice();
  int clicks = 0;
  while (clicks < 2) {
    if (ismouseclick(WM_LBUTTONDOWN)) {
      int x = 0, y = 0;
      getmouseclick(WM_LBUTTONDOWN, x, y);
      setfillstyle(SOLID_FILL, COLOR(250, 200, 40));
      bar(x - 5, y - 5, x + 5, y + 5);
      std::printf("click %d %d\n", x, y);
      ++clicks;
    }
    delay(10);
  }
  std::printf("size %d %d\n", getwindowwidth(), getwindowheight());
  std::fflush(stdout);
  closegraph(window);
  return 0;
}
