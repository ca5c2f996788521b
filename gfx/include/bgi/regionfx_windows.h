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

#include "gfx/export.h"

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

#define CURRENT_WINDOW -1    /**< closewindow: the current window */
#define ALL_WINDOWS -2       /**< closewindow: every window */
#define NO_CURRENT_WINDOW -3 /**< getcurrentwindow with no window open */

/** Opens a window of width x height RGB pixels (1..4096 each), black, and makes
 * it current; getmaxx and getmaxy follow it. With dbflag drawing goes to a
 * second page until swapbuffers shows it. With closeflag, closing the window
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

#ifdef __cplusplus
}

/** closegraph for one window (closegraph() closes them all). */
inline void closegraph(int window) { closewindow(window); }
#else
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
