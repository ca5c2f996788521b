/* Two windows of the Windows dialect on the desktop at once, each with its own
   title, size, place and picture: "First window" 200 x 100 at 40,30 in red,
   opened without closeflag, and "Two windows" 300 x 150 at 400,30 in blue,
   current. Keys from either window: 1 and 2 choose the current window, g draws
   a green square in its corner, c closes the first window, Esc ends. Each left
   click prints "click X Y" in the pixels of the window clicked, closing the
   first window "close requested", each key "current N". */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int x, y, key;
  int asked = 0;
  int first = initwindow(200, 100, "First window", 40, 30, 0, 0);
  int second;
  setbkcolor(COLOR(200, 30, 30));
  cleardevice();
  second = initwindow(300, 150, "Two windows", 400, 30);
  setbkcolor(COLOR(30, 30, 200));
  cleardevice();
  for (;;) {
    if (ismouseclick(WM_LBUTTONDOWN)) {
      getmouseclick(WM_LBUTTONDOWN, &x, &y);
      printf("click %d %d\n", x, y);
      fflush(stdout);
    }
    if (!asked && closerequested()) {
      asked = 1;
      printf("close requested\n");
      fflush(stdout);
    }
    if (kbhit()) {
      key = getch();
      if (key == 27) break;
      if (key == '1') setcurrentwindow(first);
      if (key == '2') setcurrentwindow(second);
      if (key == 'g') {
        setfillstyle(SOLID_FILL, COLOR(30, 200, 30));
        bar(0, 0, 49, 49);
      }
      if (key == 'c') closewindow(first);
      printf("current %d\n", getcurrentwindow());
      fflush(stdout);
    }
    delay(10);
  }
  closegraph();
  return 0;
}
