/* Two Windows-dialect windows of different sizes: the second is current
   first; the key 1 makes the first current, 2 the second, Esc ends. The
   display shows the current one at its own size. */
#include <conio.h>
#include <graphics.h>

int main(void) {
  int key;
  int first = initwindow(200, 100, "First window");
  int second;
  setbkcolor(COLOR(200, 30, 30));
  cleardevice();
  second = initwindow(300, 150, "Two windows");
  setbkcolor(COLOR(30, 30, 200));
  cleardevice();
  while ((key = getch()) != 27) {
    if (key == '1') setcurrentwindow(first);
    if (key == '2') setcurrentwindow(second);
  }
  closegraph();
  return 0;
}
