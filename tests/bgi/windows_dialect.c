/* The Windows dialect's calls from C: initwindow with 2 to 7 arguments, the
 * colour macros, getpixel's round trips, several windows, double buffering, the
 * mouse with pointers and image files written and read back. Exit code 0 when
 * every check holds, else 1 after a line naming the first that did not. */
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>

/* Counts the checks that did not hold; main turns it into the exit code at the end. */
static int failures = 0;

/* Reports and counts a failed check but goes on, so one run names each check that does not hold. */
static void check(int ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "windows_dialect.c: %s\n", what);
  ++failures;
}

int main(void) {
  int a, b, x, y;
  /* Red is the lowest byte, then green, then blue: 1, 2 and 3 give 0x030201. The top byte, also 3,
     comes from no argument and marks the value as RGB. */
  check(COLOR(1, 2, 3) == 0x03030201, "COLOR");
  check(RED_VALUE(COLOR(1, 2, 3)) == 1 && GREEN_VALUE(COLOR(1, 2, 3)) == 2 &&
            BLUE_VALUE(COLOR(1, 2, 3)) == 3,
        "RED_VALUE, GREEN_VALUE, BLUE_VALUE");
  check(IS_BGI_COLOR(15) && !IS_BGI_COLOR(16) && !IS_BGI_COLOR(-1), "IS_BGI_COLOR");
  /* Black has all three channels zero, so only the top byte tells it from palette index 0. */
  check(IS_RGB_COLOR(COLOR(0, 0, 0)) && !IS_RGB_COLOR(RED), "IS_RGB_COLOR");

  a = initwindow(320, 200);
  check(a == 0 && getmaxx() == 319 && getmaxy() == 199, "initwindow(w, h)");
  /* A new window becomes the current one, so the calls below act on b until setcurrentwindow(a). */
  b = initwindow(100, 80, "second", 10, 20, 1, 0);
  check(b == 1 && getcurrentwindow() == 1 && getmaxx() == 99, "initwindow with 7 arguments");
  check(getactivepage() == 1 && getvisualpage() == 0, "dbflag draws into the second page");
  putpixel(5, 5, COLOR(10, 20, 30));
  swapbuffers();
  check(getvisualpage() == 1, "swapbuffers shows the page drawn");
  /* The pixel was put on page 1, so that page is made active again before it is read back. */
  setactivepage(1);
  check(getpixel(5, 5) == (unsigned)COLOR(10, 20, 30), "getpixel of an RGB pixel");
  putpixel(6, 6, LIGHTRED);
  check(getpixel(6, 6) == LIGHTRED, "getpixel of an index");
  setcurrentwindow(a);
  check(getwindowwidth() == 320 && getwindowheight() == 200, "getwindowwidth, getwindowheight");
  check(getpixel(5, 5) == 0, "each window has its own frame");
  /* The left side of && runs first, so graphresult reports on this initwindow. */
  check(initwindow(5000, 10) == NO_CURRENT_WINDOW && graphresult() == grInvalidMode,
        "a window beyond the limit is refused");
  check(initwindow(5, 6, "t") >= 0 && initwindow(5, 6, "t", 1) >= 0 &&
            initwindow(5, 6, "t", 1, 2) >= 0 && initwindow(5, 6, "t", 1, 2, 0) >= 0,
        "initwindow with 3 to 6 arguments");
  check(getmaxwidth() > 0 && getmaxheight() > 0, "getmaxwidth, getmaxheight");

  /* The windows opened just above took over as current; drawing has to return to a. */
  setcurrentwindow(a);
  setfillstyle(SOLID_FILL, COLOR(200, 100, 50));
  bar(0, 0, 39, 29);
  writeimagefile("windows_dialect.bmp", 0, 0, 39, 29);
  check(graphresult() == grOk, "writeimagefile");
  cleardevice();
  /* The saved 40 x 30 block is read into 80 x 60 pixels, corners included, so each side doubles:
     (179, 159) is the last pixel filled and (180, 160) lies just outside. */
  readimagefile("windows_dialect.bmp", 100, 100, 179, 159);
  check(graphresult() == grOk && getpixel(100, 100) == (unsigned)COLOR(200, 100, 50) &&
            getpixel(179, 159) == (unsigned)COLOR(200, 100, 50) && getpixel(180, 160) == 0,
        "readimagefile scales into the rectangle");
  readimagefile("no such file.bmp", 0, 0, 10, 10);
  check(graphresult() == grFileNotFound, "a missing image file");
  remove("windows_dialect.bmp");

  getmouseclick(WM_LBUTTONDOWN, &x, &y);
  check(x == -1 && y == -1, "getmouseclick with nothing queued");
  /* Null pointers leave nothing to compare; the call has only to return. */
  getmouseclick(WM_LBUTTONDOWN, NULL, NULL);
  clearmouseclick(WM_LBUTTONDOWN);
  setmousequeuestatus(WM_MOUSEMOVE, 0);
  check(mousex() == 0 && mousey() == 0, "mousex, mousey before any event");

  closewindow(CURRENT_WINDOW);
  closegraph();
  check(getcurrentwindow() == NO_CURRENT_WINDOW, "closegraph closes every window");
  return failures == 0 ? 0 : 1;
}
