/* A classic animation for the figures of scripts/windows-measure.sh: a bar
   moves across the screen, cleardevice and redraw each frame, first paced by
   delay(16) as such programs are, then as fast as it can draw. Prints frames
   per second of each (the window shows at most one frame per refresh). */
#include <windows.h>
#include <dos.h>
#include <graphics.h>
#include <stdio.h>

static double Seconds(void) {
  LARGE_INTEGER f, now;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&now);
  return (double)now.QuadPart / (double)f.QuadPart;
}

static double Run(int frames, int pause) {
  int i;
  double start = Seconds();
  for (i = 0; i < frames; ++i) {
    cleardevice();
    setfillstyle(SOLID_FILL, 1 + i % 15);
    bar(i % 600, 200, i % 600 + 40, 280);
    if (pause > 0) delay(pause);
  }
  return frames / (Seconds() - start);
}

int main(void) {
  int gd = DETECT, gm = 0;
  double paced, free_running;
  initgraph(&gd, &gm, "");
  paced = Run(240, 16);
  free_running = Run(2000, 0);
  closegraph();
  printf("paced by delay(16): %.1f frames/s; without delay: %.0f frames/s\n", paced, free_running);
  return 0;
}
