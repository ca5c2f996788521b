/* A classic program that includes graphics.h alone and calls what such programs
 * take for granted through it: the C library's printf, strcat, sin, toupper and
 * INT_MAX, and getch, kbhit and delay. Its globals have the names classic
 * programs give them. Prints one line; exit code 0. */
#include <graphics.h>

int x1, y1, x2, y2;

int main(void) {
  char word[16] = "key";
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  x2 = getmaxx();
  y2 = (int)(sin(0.0) * 10) + INT_MAX / INT_MAX;
  line(x1, y1, x2, y2);
  delay(10);
  while (!kbhit()) delay(10);
  word[0] = (char)toupper(word[0]);
  strcat(word, ":");
  printf("%s %d\n", word, getch());
  closegraph();
  return 0;
}
