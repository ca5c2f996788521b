/* Circles and arcs: circles of the mode's aspect ratio, arcs with their ends
 * from getarccoords, ellipses, pie slices and sectors. */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int gd = DETECT, gm, r, a;
  struct arccoordstype ends;
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) return 1;
  outtextxy(8, 8, "Circles and arcs");
  for (r = 10; r <= 90; r += 20) {
    /* Integer division gives colours 9 to 13 for radii 10 to 90. */
    setcolor(r / 20 + 9);
    circle(110, 130, r);
  }
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(YELLOW);
  circle(110, 130, 100);
  /* Back to normal width, or the arcs below would be thick too. */
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (a = 0; a < 360; a += 60) {
    setcolor(LIGHTGREEN);
    arc(330, 130, a, a + 40, 80);
    /* Reports the latest arc, so it is read inside the loop, straight after each one. */
    getarccoords(&ends);
    setcolor(LIGHTRED);
    circle(ends.xstart, ends.ystart, 3);
    circle(ends.xend, ends.yend, 3);
  }
  setcolor(LIGHTCYAN);
  ellipse(530, 130, 0, 360, 90, 40);
  ellipse(530, 130, 0, 180, 40, 90);
  setfillstyle(SOLID_FILL, BLUE);
  fillellipse(530, 130, 30, 20);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, RED);
  /* The three slices meet at 120 and 250 degrees and together make a full disc. */
  pieslice(130, 350, 0, 120, 90);
  setfillstyle(HATCH_FILL, GREEN);
  pieslice(130, 350, 120, 250, 90);
  setfillstyle(CLOSE_DOT_FILL, YELLOW);
  pieslice(130, 350, 250, 360, 90);
  setfillstyle(SOLID_FILL, MAGENTA);
  /* Running from 30 to 330 degrees leaves a 60 degree gap on the right. */
  sector(400, 350, 30, 330, 150, 70);
  getch();
  closegraph();
  return 0;
}
