/* A Windows-dialect program for the window tests: an RGB window of 320 x 200
   named by initwindow, double-buffered and opened without closeflag. Every
   frame is first covered in magenta, which must never be seen, then in the
   frame's own colour (green and blue by turns) and shown with swapbuffers.
   Prints "click X Y" for each left click and "close requested" once the window
   was closed; Esc ends it. */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int frame = 0, x = 0, y = 0, told = 0;
  if (initwindow(320, 200, "Dialect window", 0, 0, 1, 0) < 0) return 1;
  for (;;) {
    setfillstyle(SOLID_FILL, COLOR(255, 0, 255));
    bar(0, 0, 319, 199);
    delay(5); /* the window would show this page now were it not the hidden one */
    setfillstyle(SOLID_FILL, frame % 2 ? COLOR(20, 40, 200) : COLOR(20, 160, 60));
    bar(0, 0, 319, 199);
    swapbuffers();
    delay(15);
    ++frame;
    while (ismouseclick(WM_LBUTTONDOWN)) {
      getmouseclick(WM_LBUTTONDOWN, &x, &y);
      printf("click %d %d\n", x, y);
      fflush(stdout);
    }
    if (closerequested() && !told) {
      told = 1;
      printf("close requested\n");
      fflush(stdout);
    }
    if (kbhit() && getch() == 27) break;
  }
  closegraph();
  return 0;
}
