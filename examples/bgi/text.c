/* Text and fonts: the bitmap font at several sizes, both directions, the
 * justifications around a point, and the stroked fonts. */
#include <conio.h>
#include <graphics.h>

/* Draws one screen of text samples, waits for a key and leaves graphics mode. Style, justification
   and colour are global settings that later outtextxy calls pick up, so each block sets them
   before drawing. */
int main(void) {
  int gd = DETECT, gm, size, font, h, v;
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) return 1;
  outtextxy(8, 8, "Text and fonts");
  for (size = 1; size <= 4; ++size) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    setcolor(8 + size);
    /* The gaps grow with the letters: y is 30, 50, 90 and 150 for sizes 1 to 4. */
    outtextxy(20, 30 + (size - 1) * size * 10, "BGI text");
  }
  settextstyle(DEFAULT_FONT, VERT_DIR, 2);
  setcolor(YELLOW);
  outtextxy(600, 250, "Upwards");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  for (h = LEFT_TEXT; h <= RIGHT_TEXT; ++h) {
    for (v = BOTTOM_TEXT; v <= TOP_TEXT; ++v) {
      int x = 380 + h * 90, y = 60 + v * 40;
      setcolor(LIGHTRED);
      line(x - 4, y, x + 4, y);
      line(x, y - 4, x, y + 4);
      settextjustify(h, v);
      setcolor(WHITE);
      outtextxy(x, y, "Here");
    }
  }
  /* The loop ends on RIGHT_TEXT, which would push text at x = 20 off the left edge. */
  settextjustify(LEFT_TEXT, TOP_TEXT);
  for (font = TRIPLEX_FONT; font <= BOLD_FONT; ++font) {
    settextstyle(font, HORIZ_DIR, 2);
    setcolor(1 + font);
    outtextxy(20, 192 + (font - 1) * 28, "Stroked fonts");
  }
  settextstyle(SANS_SERIF_FONT, VERT_DIR, USER_CHAR_SIZE);
  /* USER_CHAR_SIZE leaves scaling to these ratios: 3/2 in width, 2/1 in height. */
  setusercharsize(3, 2, 2, 1);
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(LIGHTGREEN);
  outtextxy(520, 470, "Vertical");
  getch();
  closegraph();
  return 0;
}
