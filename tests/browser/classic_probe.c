/* For the browser tests: a classic C program as a student writes it, built for
 * the page by regionfx-web and through CMake from the installed package. It
 * prints its arguments, draws, then prints every key it reads until Esc. */
#include <graphics.h>
#include <stdio.h>

int main(int argc, char* argv[]) {
  int gd = DETECT, gm, i, key;
  for (i = 1; i < argc; ++i) printf("arg %s\n", argv[i]);
  initgraph(&gd, &gm, "");
  if (graphresult() != grOk) {
    printf("no graphics\n");
    getch();
    return 1;
  }
  setcolor(YELLOW);
  rectangle(20, 20, 619, 459);
  setfillstyle(SOLID_FILL, BLUE);
  bar(40, 40, 200, 120);
  outtextxy(60, 200, "hello from a classic program");
  while ((key = getch()) != 27) printf("key %d\n", key);
  closegraph();
  return 0;
}
