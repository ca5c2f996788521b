/* Lines and styles: the four line styles and a user pattern, thin and thick, a
 * fan of lines, and a rubber-band box drawn twice in XOR. */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  int gd = DETECT, gm, err, style, i;
  static const char* names[] = {"SOLID_LINE", "DOTTED_LINE", "CENTER_LINE", "DASHED_LINE",
                                "USERBIT_LINE"};
  initgraph(&gd, &gm, "C:\\TC\\BGI");
  err = graphresult();
  if (err != grOk) {
    printf("Graphics error: %s\n", grapherrormsg(err));
    return 1;
  }
  setcolor(LIGHTGRAY);
  rectangle(0, 0, getmaxx(), getmaxy());
  outtextxy(8, 8, "Lines and styles");
  for (style = SOLID_LINE; style <= USERBIT_LINE; ++style) {
    int y = 40 + style * 36;
    setcolor(WHITE);
    outtextxy(12, y - 4, names[style]);
    setcolor(YELLOW);
    setlinestyle(style, 0xF0C3u, NORM_WIDTH);
    line(130, y, 380, y);
    setcolor(LIGHTCYAN);
    setlinestyle(style, 0xF0C3u, THICK_WIDTH);
    line(400, y, 620, y);
  }
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  for (i = 0; i <= 16; ++i) {
    setcolor(1 + i % 15);
    line(160, 460, 20 + i * 18, 240);
  }
  setcolor(LIGHTGREEN);
  moveto(360, 260);
  lineto(620, 260);
  linerel(0, 190);
  linerel(-260, 0);
  lineto(360, 260);
  /* A rubber band: drawn in XOR, it comes off again when drawn twice. */
  setwritemode(XOR_PUT);
  setcolor(LIGHTRED);
  rectangle(380, 280, 600, 430);
  rectangle(380, 280, 600, 430);
  rectangle(400, 300, 580, 410);
  setwritemode(COPY_PUT);
  getch();
  closegraph();
  return 0;
}
