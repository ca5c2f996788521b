/** @file
 * The Windows BGI dialect's calls, which graphics.h includes: windows of any size
 * holding RGB colours, several at once, double buffering, and the colour macros.
 *
 * A colour is either a BGI index 0..15 or an RGB value from COLOR; every call
 * that takes a colour takes either. A window holds RGB pixels: an index draws
 * as the palette shows it when drawn, and XOR works on RGB values. In a classic
 * initgraph mode an RGB colour draws as the nearest of the 16 palette colours.
 * In C++ the calls take the dialect's default arguments. */
#ifndef REGIONFX_BGI_WINDOWS_H
#define REGIONFX_BGI_WINDOWS_H

#include <limits.h>
#include <stddef.h>

#include "../gfx/export.h"
/* Its page calls, which writeimagefile's C++ form uses; graphics.h includes this
 * header at its end, so either may come first. */
#include "graphics.h"

/** @cond */
#ifdef __cplusplus
#define REGIONFX_DEFAULT(value) = value
#else
#define REGIONFX_DEFAULT(value)
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/** An RGB colour value of levels 0..255. */
#define COLOR(r, g, b) (0x03000000 | (r) | (g) << 8 | (b) << 16)
#define RED_VALUE(v) ((v)&0xFF)                          /**< an RGB value's red level */
#define GREEN_VALUE(v) (((v) >> 8) & 0xFF)               /**< its green level */
#define BLUE_VALUE(v) (((v) >> 16) & 0xFF)               /**< its blue level */
#define IS_BGI_COLOR(v) ((v) >= 0 && (v) < 16)           /**< a BGI index */
#define IS_RGB_COLOR(v) (((v)&0x03000000) == 0x03000000) /**< an RGB value */

#define CURRENT_WINDOW (-1)    /**< closewindow: the current window */
#define ALL_WINDOWS (-2)       /**< closewindow: every window */
#define NO_CURRENT_WINDOW (-3) /**< getcurrentwindow with no window open */

/** Opens a window of width x height RGB pixels (1..4096 each), black, and makes
 * it current; getmaxx and getmaxy follow it. In a window display it is a
 * window of its own on the desktop, its outer corner at left, top. With dbflag
 * drawing goes to a second page until swapbuffers shows it. With closeflag, closing the window
 * ends the program as the break key does (exit code 255); without, closing only
 * makes closerequested true. Returns the window's number (0 on), or
 * NO_CURRENT_WINDOW with graphresult set: grInvalidMode (and a line on standard
 * error) for a size outside the limits, grNoLoadMem, grError when 16 windows are
 * open, grNotDetected with no display. A classic mode that was open ends. In C
 * it takes 2 to 7 arguments; the rest default as in C++. */
REGIONFX_API int initwindow(int width, int height,
                            const char* title REGIONFX_DEFAULT("Windows BGI"),
                            int left REGIONFX_DEFAULT(0), int top REGIONFX_DEFAULT(0),
                            int dbflag REGIONFX_DEFAULT(0), int closeflag REGIONFX_DEFAULT(1));
/** Closes a window (CURRENT_WINDOW, or ALL_WINDOWS as closegraph does); the
 * lowest-numbered window left becomes current. Unknown numbers do nothing. */
REGIONFX_API void closewindow(int window);
/** The current window's number, NO_CURRENT_WINDOW with none. */
REGIONFX_API int getcurrentwindow(void);
/** Makes an open window current with its own settings; others do nothing. */
REGIONFX_API void setcurrentwindow(int window);
/** The current window's width (a classic mode: its screen's). */
REGIONFX_API int getwindowwidth(void);
/** The current window's height (a classic mode: its screen's). */
REGIONFX_API int getwindowheight(void);
/** The desktop's room for a window across; headless 1920. */
REGIONFX_API int getmaxwidth(void);
/** The desktop's room for a window down; headless 1080. */
REGIONFX_API int getmaxheight(void);
/** Shows the page drawn into and draws into the one shown: with dbflag, each
 * frame drawn appears whole. */
REGIONFX_API void swapbuffers(void);
/** Nonzero once the user closed a window opened without closeflag. */
REGIONFX_API int closerequested(void);

/* The mouse: events of each kind queued in order, in frame pixels, from the
 * window, the web page's canvas or a headless --mouse script. Every kind is
 * queued from the start; a queue keeps its latest 256 events. Unknown kinds
 * queue nothing and give (-1, -1). */
#ifndef WM_MOUSEMOVE
#define WM_MOUSEMOVE 0x0200     /**< the pointer moved */
#define WM_LBUTTONDOWN 0x0201   /**< left button pressed */
#define WM_LBUTTONUP 0x0202     /**< left button released */
#define WM_LBUTTONDBLCLK 0x0203 /**< left button pressed a second time, quickly */
#define WM_RBUTTONDOWN 0x0204   /**< right button pressed */
#define WM_RBUTTONUP 0x0205     /**< right button released */
#define WM_RBUTTONDBLCLK 0x0206 /**< right button double click */
#define WM_MBUTTONDOWN 0x0207   /**< middle button pressed */
#define WM_MBUTTONUP 0x0208     /**< middle button released */
#define WM_MBUTTONDBLCLK 0x0209 /**< middle button double click */
#endif
/** Nonzero when an event of that kind is queued (C++: a bool, through
 * ismouseclick's inline form). */
REGIONFX_API int regionfx_ismouseclick(int kind);
/** Takes the oldest queued event of that kind into *x and *y (null pointers
 * allowed); (-1, -1) when none is queued. C++ takes int& as well. */
REGIONFX_API void getmouseclick(int kind, int* x, int* y);
/** Forgets the queued events of that kind. */
REGIONFX_API void clearmouseclick(int kind);
/** The pointer's column at the latest event, 0 before the first. */
REGIONFX_API int mousex(void);
/** The pointer's row at the latest event, 0 before the first. */
REGIONFX_API int mousey(void);
/** Calls handler(x, y) for each event of that kind from now on (NULL: none). */
REGIONFX_API void registermousehandler(int kind, void (*handler)(int x, int y));
/** Whether events of that kind are queued from now on; queued ones stay. */
REGIONFX_API void setmousequeuestatus(int kind, int status REGIONFX_DEFAULT(1));

/* Image files. */
/** Draws a BMP or PNG file scaled into the rectangle (viewport coordinates,
 * inclusive; INT_MAX right or bottom: the image's own size), clipped. A missing
 * file sets grFileNotFound, a damaged one grInvalidVersion, one too large
 * grNoLoadMem; nothing is drawn then. */
REGIONFX_API void readimagefile(const char* filename REGIONFX_DEFAULT(NULL),
                                int left REGIONFX_DEFAULT(0), int top REGIONFX_DEFAULT(0),
                                int right REGIONFX_DEFAULT(INT_MAX),
                                int bottom REGIONFX_DEFAULT(INT_MAX));
/** Writes the rectangle of the active page (cut to the screen; INT_MAX: to the
 * edge) as a BMP file, or PNG when the name ends in ".png"; grIoError when it
 * cannot be written (only a regular file is written, never through a link). */
REGIONFX_API void writeimagefile(const char* filename REGIONFX_DEFAULT(NULL),
                                 int left REGIONFX_DEFAULT(0), int top REGIONFX_DEFAULT(0),
                                 int right REGIONFX_DEFAULT(INT_MAX),
                                 int bottom REGIONFX_DEFAULT(INT_MAX));

#ifdef __cplusplus
}

/** closegraph for one window (closegraph() closes them all). */
inline void closegraph(int window) { closewindow(window); }
/** Whether an event of that kind is queued. */
inline bool ismouseclick(int kind) { return regionfx_ismouseclick(kind) != 0; }
/** getmouseclick with references. */
inline void getmouseclick(int kind, int& x, int& y) { getmouseclick(kind, &x, &y); }
/** writeimagefile of the active page (active true) or of the page shown. The
 * window argument is the Windows ports' own and is not used here. */
inline void writeimagefile(const char* filename, int left, int top, int right, int bottom,
                           bool active, void* window = NULL) {
  (void)window;
  if (active) return writeimagefile(filename, left, top, right, bottom);
  const int page = getactivepage();
  setactivepage(getvisualpage());
  writeimagefile(filename, left, top, right, bottom);
  setactivepage(page);
}
#else
/** Nonzero when an event of that kind is queued. */
static inline int ismouseclick(int kind) { return regionfx_ismouseclick(kind); }
/** @cond */
#define REGIONFX_INITWINDOW_PICK(a, b, c, d, e, f, g, name, ...) name
#define REGIONFX_INITWINDOW2(w, h) (initwindow)((w), (h), "Windows BGI", 0, 0, 0, 1)
#define REGIONFX_INITWINDOW3(w, h, t) (initwindow)((w), (h), (t), 0, 0, 0, 1)
#define REGIONFX_INITWINDOW4(w, h, t, l) (initwindow)((w), (h), (t), (l), 0, 0, 1)
#define REGIONFX_INITWINDOW5(w, h, t, l, u) (initwindow)((w), (h), (t), (l), (u), 0, 1)
#define REGIONFX_INITWINDOW6(w, h, t, l, u, d) (initwindow)((w), (h), (t), (l), (u), (d), 1)
#define REGIONFX_INITWINDOW7(w, h, t, l, u, d, c) (initwindow)((w), (h), (t), (l), (u), (d), (c))
/* One argument names this undeclared function in the compiler's message. */
#define initwindow(...)                                                                      \
  REGIONFX_INITWINDOW_PICK(__VA_ARGS__, REGIONFX_INITWINDOW7, REGIONFX_INITWINDOW6,          \
                           REGIONFX_INITWINDOW5, REGIONFX_INITWINDOW4, REGIONFX_INITWINDOW3, \
                           REGIONFX_INITWINDOW2, initwindow_takes_2_to_7_arguments,          \
                           initwindow_takes_2_to_7_arguments)                                \
  (__VA_ARGS__)
/** @endcond */
#endif

#undef REGIONFX_DEFAULT

#endif
