/* Double buffering shows whole frames only: each frame fills the window with
   one colour of four, in eight bands with a wait between them, so that a
   display showing the page being drawn would show two colours at once. With
   WHOLE_FRAMES=single the window has one page, and such pictures are expected:
   the test's check that it would see them. Ends by itself after 120 frames. */
#include <graphics.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
  static const int colours[4][3] = {{250, 40, 40}, {40, 250, 40}, {40, 40, 250}, {250, 250, 40}};
  const char* mode = getenv("WHOLE_FRAMES");
  int single = mode != NULL && strcmp(mode, "single") == 0;
  int frame, band;
  initwindow(160, 120, "Whole frames", 0, 0, !single);
  for (frame = 0; frame < 120; ++frame) {
    const int* c = colours[frame % 4];
    setfillstyle(SOLID_FILL, COLOR(c[0], c[1], c[2]));
    for (band = 0; band < 8; ++band) {
      bar(0, band * 15, 159, band * 15 + 14);
      delay(3);
    }
    if (!single) swapbuffers();
    delay(10);
  }
  closegraph();
  return 0;
}
