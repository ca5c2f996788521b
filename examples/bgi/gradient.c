/* RGB colours in the Windows dialect: a gradient of every red and blue level
 * across and down a window, with the 16 BGI colours drawn through the palette
 * in a strip below, and getpixel giving each kind back. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int x, y, i;
  initwindow(512, 320, "RGB gradient");
  for (y = 0; y < 256; ++y) {
    for (x = 0; x < 512; ++x) putpixel(x, y, COLOR(x / 2, 255 - y, y));
  }
  for (i = 0; i < 16; ++i) {
    setfillstyle(SOLID_FILL, i);
    bar(i * 32, 264, i * 32 + 31, 319);
  }
  if (getpixel(10, 10) != (unsigned)COLOR(5, 245, 10) || getpixel(40, 300) != BLUE) {
    fputs("gradient: getpixel does not give back what was drawn\n", stderr);
    return 1;
  }
  getch();
  closegraph();
  return 0;
}
