/* Pages: VGAMED's two 640 x 350 pages, one drawn while the other is shown, then
 * flipped; the last picture is page 1. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>

static void frame(int page, int colour, const char* label) {
  setactivepage(page);
  setfillstyle(SOLID_FILL, colour);
  bar(0, 0, getmaxx(), getmaxy());
  setcolor(WHITE);
  rectangle(10, 10, getmaxx() - 10, getmaxy() - 10);
  outtextxy(30, 30, label);
}

int main(void) {
  int gd = VGA, gm = VGAMED, i;
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) return 1;
  frame(0, BLUE, "Page 0, shown while page 1 is drawn");
  frame(1, GREEN, "Page 1, drawn while page 0 was shown");
  for (i = 0; i < 12; ++i) {
    setfillstyle(SOLID_FILL, i % 2 == 0 ? YELLOW : RED);
    fillellipse(80 + i * 45, 200, 20, 30);
  }
  setactivepage(0);
  setvisualpage(0);
  delay(500);
  setvisualpage(1);
  getch();
  closegraph();
  return 0;
}
