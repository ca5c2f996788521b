/* Small classic programs in one, for the window tests and the window CPU
 * benchmark; CLASSIC_LOOP names which:
 *   draw    a white bar, then drawing for ever without waiting
 *   xor     a yellow ball moved by putimage XOR, a delay each frame, until a key
 *   busy    a bar, then while (!kbhit()); then getch
 *   getch   a bar, then getch
 *   images  ten putimage of 640 x 100, then the end
 * Each prints "ready" once its first picture is drawn, and the codes of the
 * keys it reads. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Ready(void) {
  puts("ready");
  fflush(stdout);
}

static void PrintKeys(void) {
  int key = getch();
  printf("%d", key);
  if (key == 0) printf(" %d", getch());
  printf("\n");
  fflush(stdout);
}

static void DrawForEver(void) {
  unsigned long n = 0;
  setfillstyle(SOLID_FILL, WHITE);
  bar(100, 100, 539, 379);
  Ready();
  for (;;) {
    /* Off the bar, so the picture stays what the test looks for. */
    putpixel((int)(n % 640), 0, (int)(n % 16));
    ++n;
  }
}

static void XorBall(void) {
  const int r = 20;
  void* ball;
  int x = 40, dx = 4;
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, YELLOW);
  fillellipse(r, r, r, r);
  ball = malloc(imagesize(0, 0, 2 * r, 2 * r));
  if (ball == NULL) exit(3);
  getimage(0, 0, 2 * r, 2 * r, ball);
  putimage(0, 0, ball, XOR_PUT); /* the screen black again */
  putimage(x, 200, ball, XOR_PUT);
  Ready();
  while (!kbhit()) {
    putimage(x, 200, ball, XOR_PUT);
    x += dx;
    if (x < 4 || x > 590) dx = -dx;
    putimage(x, 200, ball, XOR_PUT);
    delay(10);
  }
  PrintKeys();
  free(ball);
}

static void Images(void) {
  void* block = malloc(imagesize(0, 0, 639, 99));
  int i;
  if (block == NULL) exit(3);
  setfillstyle(SOLID_FILL, RED);
  bar(0, 0, 639, 99);
  getimage(0, 0, 639, 99, block);
  for (i = 0; i < 10; ++i) putimage(0, 100 + (i % 3) * 100, block, COPY_PUT);
  free(block);
}

int main(void) {
  int driver = DETECT, mode = 0;
  const char* loop = getenv("CLASSIC_LOOP");
  if (loop == NULL) loop = "";
  initgraph(&driver, &mode, "");
  if (strcmp(loop, "draw") == 0) DrawForEver();
  if (strcmp(loop, "xor") == 0) XorBall();
  if (strcmp(loop, "images") == 0) Images();
  if (strcmp(loop, "busy") == 0 || strcmp(loop, "getch") == 0) {
    setfillstyle(SOLID_FILL, GREEN);
    bar(10, 10, 100, 50);
    Ready();
    if (strcmp(loop, "busy") == 0) {
      while (!kbhit()) {
      }
    }
    PrintKeys();
  }
  closegraph();
  return 0;
}
