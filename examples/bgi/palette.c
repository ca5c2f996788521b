/* Palette cycling: sixteen bands whose pixels never change while setpalette
 * moves the colours through them; then a grey ramp through setrgbpalette. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>

int main(void) {
  int gd = DETECT, gm, i, step;
  struct palettetype pal, start;
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) return 1;
  for (i = 1; i < 16; ++i) {
    setfillstyle(SOLID_FILL, i);
    bar((i - 1) * 42, 40, (i - 1) * 42 + 41, 300);
  }
  setcolor(WHITE);
  outtextxy(8, 8, "Palette cycling");
  getpalette(&start);
  /* Each step moves every colour one band to the left. */
  for (step = 1; step <= 20; ++step) {
    for (i = 1; i < 16; ++i) pal.colors[i] = start.colors[1 + (i - 1 + step) % 15];
    pal.colors[0] = -1;
    pal.size = 16;
    setallpalette(&pal);
    delay(100);
  }
  /* A grey ramp in the lower half: indices 1..7 point at their own colour
   * registers, which setrgbpalette reloads; the bands above that point at those
   * registers turn grey with them, as on VGA. */
  for (i = 1; i <= 7; ++i) {
    setfillstyle(SOLID_FILL, i);
    bar((i - 1) * 90, 320, (i - 1) * 90 + 89, 470);
    setpalette(i, i);
    setrgbpalette(i, i * 36, i * 36, i * 36);
  }
  getch();
  closegraph();
  return 0;
}
