/* Fills and polygons: the twelve fill patterns and a user pattern, a concave
 * and a self-crossing polygon, a flood fill, 3-D bars. */
#include <conio.h>
#include <graphics.h>

int main(void) {
  int gd = DETECT, gm, p;
  static const char bricks[8] = {0x7F, 0x41, 0x41, 0x7F, 0x77, 0x14, 0x14, 0x77};
  /* Corners as x, y pairs; fillpoly takes the number of points, so the 24 values of comb are
     passed as 12. */
  static const int star[] = {120, 250, 170, 400, 40, 305, 200, 305, 70, 400};
  static const int comb[] = {240, 250, 420, 250, 420, 400, 380, 400, 380, 290,
                             340, 290, 340, 400, 300, 400, 300, 290, 260, 290, 260, 400, 240, 400};
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) return 1;
  outtextxy(8, 8, "Fills and polygons");
  setcolor(WHITE);
  for (p = EMPTY_FILL; p <= CLOSE_DOT_FILL; ++p) {
    /* Six patterns to a row: p = 7 lands at x = 120, y = 120. */
    int x = 20 + (p % 6) * 100, y = 30 + (p / 6) * 90;
    setfillstyle(p, 1 + p % 15);
    bar(x, y, x + 80, y + 70);
    rectangle(x, y, x + 80, y + 70);
  }
  setfillpattern(bricks, LIGHTRED);
  bar(440, 400, 620, 470);
  setfillstyle(SOLID_FILL, YELLOW);
  fillpoly(5, star);
  setfillstyle(SLASH_FILL, LIGHTGREEN);
  fillpoly(12, comb);
  /* The circle and its diameter share the colour that floodfill takes as its border. The seed at y
     = 280 lies above the line at 300, so only the upper half is filled. */
  setcolor(LIGHTCYAN);
  circle(520, 300, 60);
  line(460, 300, 580, 300);
  setfillstyle(INTERLEAVE_FILL, CYAN);
  floodfill(520, 280, LIGHTCYAN);
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, BLUE);
  bar3d(40, 420, 120, 460, 15, 1);
  setfillstyle(XHATCH_FILL, BROWN);
  bar3d(170, 410, 250, 460, 25, 1);
  getch();
  closegraph();
  return 0;
}
