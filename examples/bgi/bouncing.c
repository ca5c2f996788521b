/* An animation in the Windows dialect: with double buffering each frame is
 * drawn whole on the hidden page and swapbuffers shows it, so no frame is ever
 * seen half drawn. Ends after 120 frames. */
#include <graphics.h>

int main(void) {
  int frame, x = 40, y = 60, dx = 7, dy = 5;
  initwindow(480, 320, "Bouncing", 0, 0, 1);
  for (frame = 0; frame < 120; ++frame) {
    setbkcolor(COLOR(20, 24, 40));
    cleardevice();
    setcolor(COLOR(90, 110, 160));
    rectangle(10, 10, getmaxx() - 10, getmaxy() - 10);
    setfillstyle(SOLID_FILL, COLOR(250, 170, 40));
    setcolor(COLOR(255, 230, 160));
    fillellipse(x, y, 24, 24);
    x += dx;
    y += dy;
    if (x < 34 || x > getmaxx() - 34) dx = -dx;
    if (y < 34 || y > getmaxy() - 34) dy = -dy;
    swapbuffers();
    delay(20);
  }
  closegraph();
  return 0;
}
