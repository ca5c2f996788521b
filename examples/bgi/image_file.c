/* Image files in the Windows dialect: a picture drawn, written as a BMP file,
 * read back shown at twice its size and in small copies, and the window written
 * as a PNG file. */
#include <graphics.h>
#include <stdio.h>

int main(void) {
  int i;
  initwindow(400, 300, "Image files");
  setbkcolor(COLOR(235, 240, 250));
  cleardevice();
  setfillstyle(SOLID_FILL, COLOR(40, 120, 200));
  fillellipse(50, 50, 40, 40);
  setfillstyle(SOLID_FILL, COLOR(240, 90, 60));
  bar(30, 30, 70, 70);
  writeimagefile("picture.bmp", 0, 0, 99, 99);
  if (graphresult() != grOk) {
    fputs("image_file: cannot write picture.bmp\n", stderr);
    return 1;
  }
  readimagefile("picture.bmp", 120, 20, 319, 219);
  for (i = 0; i < 4; ++i) readimagefile("picture.bmp", 10 + i * 50, 240, 49 + i * 50, 279);
  readimagefile("missing.bmp", 0, 0, 10, 10);
  if (graphresult() != grFileNotFound) return 1;
  writeimagefile("window.png", 0, 0, getmaxx(), getmaxy());
  getch();
  closegraph();
  return 0;
}
