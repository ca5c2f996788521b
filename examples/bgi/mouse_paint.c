/* A mouse drawing program in the Windows dialect: press the left button and
 * drag to draw, the right button changes the colour, a double click clears.
 * Ends when the window is closed (or, headless, when the scripted mouse ends). */
#include <graphics.h>

int main(void) {
  static const int colours[] = {COLOR(230, 60, 40), COLOR(40, 160, 80), COLOR(50, 90, 220),
                                COLOR(240, 200, 30)};
  int colour = 0, drawing = 0, x = 0, y = 0, last_x = 0, last_y = 0;
  initwindow(400, 300, "Mouse paint");
  setbkcolor(COLOR(250, 248, 240));
  cleardevice();
  setcolor(colours[colour]);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  for (;;) {
    if (ismouseclick(WM_LBUTTONDBLCLK)) {
      clearmouseclick(WM_LBUTTONDBLCLK);
      cleardevice();
    }
    if (ismouseclick(WM_RBUTTONDOWN)) {
      getmouseclick(WM_RBUTTONDOWN, &x, &y);
      colour = (colour + 1) % 4;
      setcolor(colours[colour]);
    }
    if (ismouseclick(WM_LBUTTONDOWN)) {
      getmouseclick(WM_LBUTTONDOWN, &last_x, &last_y);
      drawing = 1;
    }
    while (ismouseclick(WM_MOUSEMOVE)) {
      getmouseclick(WM_MOUSEMOVE, &x, &y);
      if (drawing) line(last_x, last_y, x, y);
      last_x = x;
      last_y = y;
    }
    if (ismouseclick(WM_LBUTTONUP)) {
      getmouseclick(WM_LBUTTONUP, &x, &y);
      if (drawing) line(last_x, last_y, x, y);
      drawing = 0;
    }
    delay(10);
  }
}
