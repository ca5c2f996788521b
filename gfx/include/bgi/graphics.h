/** @file
 * The classic BGI graphics calls for C and C++ programs, on regionfx's
 * 16-colour frame buffer.
 *
 * Every call but grapherrormsg starts the platform first if nothing has (its
 * options come from the environment variable REGIONFX_OPTIONS). Every call
 * except initgraph, closegraph, detectgraph, graphresult, grapherrormsg,
 * getmoderange and the driver and font registration calls needs graphics:
 * without it, it writes "BGI Error: Graphics not initialized (use InitGraph)"
 * to standard error and ends the program with exit code 1.
 *
 * Coordinates of drawing calls are relative to the viewport; drawing clips to
 * the screen, and to the viewport when clipping is on, so nothing outside is
 * written. Integer arguments are taken to 16 bits, wrapping as on the 16-bit
 * originals; a negative radius draws as 0. The frame buffer holds colour
 * indices: palette calls recolour what is on the screen at once, and XOR works
 * on indices. A refused call changes nothing and leaves its code for
 * graphresult. */
#ifndef REGIONFX_BGI_GRAPHICS_H
#define REGIONFX_BGI_GRAPHICS_H

/* The standard headers classic programs of both dialects take for granted
 * through graphics.h: they call printf, strcat or sin having included only it. */
#include <ctype.h>
#include <limits.h>
/* Classic programs name their globals x1, y1 ...: glibc's Bessel functions of
 * those names stay hidden here, or such a program would not compile. */
#define j0 regionfx_hidden_j0
#define j1 regionfx_hidden_j1
#define jn regionfx_hidden_jn
#define y0 regionfx_hidden_y0
#define y1 regionfx_hidden_y1
#define yn regionfx_hidden_yn
#include <math.h>
#undef j0
#undef j1
#undef jn
#undef y0
#undef y1
#undef yn
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Beside this folder, so that -I of this folder alone is enough. */
#include "../gfx/export.h"
#include "regionfx_colors.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Keys and the timer, which classic programs call with only graphics.h
 * included; the very declarations of conio.h and dos.h, so both may be
 * included as well. */
/** As in conio.h: waits for a key and returns its code (0, then the scan code,
 * for a key without a character); the break key ends the program ("^C", 255). */
REGIONFX_API int getch(void);
/** As in conio.h: 1 when a key (or the break key) is waiting, else 0. */
REGIONFX_API int kbhit(void);
/** As in dos.h: advances the virtual clock by ms milliseconds. */
REGIONFX_API void delay(unsigned ms);

/** Driver numbers. Only EGA and VGA have their 16-colour modes here. */
enum graphics_drivers {
  DETECT,
  CGA,
  MCGA,
  EGA,
  EGA64,
  EGAMONO,
  IBM8514,
  HERCMONO,
  ATT400,
  VGA,
  PC3270,
  CURRENT_DRIVER = -1
};

/** The 16-colour modes: 640 x 200 with 4 pages, 640 x 350 with 2, 640 x 480 with 1. */
enum graphics_modes { EGALO = 0, EGAHI = 1, VGALO = 0, VGAMED = 1, VGAHI = 2 };

/** EGA colour values 0..63 of the standard palette, for setpalette. */
enum EGA_colors {
  EGA_BLACK = 0,
  EGA_BLUE = 1,
  EGA_GREEN = 2,
  EGA_CYAN = 3,
  EGA_RED = 4,
  EGA_MAGENTA = 5,
  EGA_LIGHTGRAY = 7,
  EGA_BROWN = 20,
  EGA_DARKGRAY = 56,
  EGA_LIGHTBLUE = 57,
  EGA_LIGHTGREEN = 58,
  EGA_LIGHTCYAN = 59,
  EGA_LIGHTRED = 60,
  EGA_LIGHTMAGENTA = 61,
  EGA_YELLOW = 62,
  EGA_WHITE = 63
};

/** graphresult codes. */
enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18
};

/** Line styles; the pattern of USERBIT_LINE comes with setlinestyle. */
enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
/** Line thickness. */
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

/** Fill patterns; USER_FILL is the pattern of setfillpattern. */
enum fill_patterns {
  EMPTY_FILL,
  SOLID_FILL,
  LINE_FILL,
  LTSLASH_FILL,
  SLASH_FILL,
  BKSLASH_FILL,
  LTBKSLASH_FILL,
  HATCH_FILL,
  XHATCH_FILL,
  INTERLEAVE_FILL,
  WIDE_DOT_FILL,
  CLOSE_DOT_FILL,
  USER_FILL
};

/** putimage operations; COPY_PUT and XOR_PUT are also setwritemode's modes. */
enum putimage_ops { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

/** Fonts: the 8 x 8 bitmap font, then the stroked fonts. */
enum font_names {
  DEFAULT_FONT,
  TRIPLEX_FONT,
  SMALL_FONT,
  SANS_SERIF_FONT,
  GOTHIC_FONT,
  SCRIPT_FONT,
  SIMPLEX_FONT,
  TRIPLEX_SCR_FONT,
  COMPLEX_FONT,
  EUROPEAN_FONT,
  BOLD_FONT
};
#define HORIZ_DIR 0      /**< left to right */
#define VERT_DIR 1       /**< bottom to top */
#define USER_CHAR_SIZE 0 /**< settextstyle size: setusercharsize's factors */

/** Text justification. */
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

#define MAXCOLORS 15 /**< the highest colour index */

/** The centre and drawn ends of the last arc. */
struct arccoordstype {
  int x;      /**< centre column */
  int y;      /**< centre row */
  int xstart; /**< column of the pixel drawn at the start angle */
  int ystart; /**< its row */
  int xend;   /**< column of the pixel drawn at the end angle */
  int yend;   /**< its row */
};
/** The current fill. */
struct fillsettingstype {
  int pattern; /**< fill_patterns */
  int color;   /**< fill colour */
};
/** The current line settings. */
struct linesettingstype {
  int linestyle;     /**< line_styles */
  unsigned upattern; /**< the 16 bits drawn, bit 15 first */
  int thickness;     /**< NORM_WIDTH or THICK_WIDTH */
};
/** The palette registers: the colour value (0..63) each index shows. */
struct palettetype {
  unsigned char size;                /**< 16 */
  signed char colors[MAXCOLORS + 1]; /**< -1 in setallpalette: left as it is */
};
/** A vertex of drawpoly and fillpoly. */
struct pointtype {
  int x; /**< column */
  int y; /**< row */
};
/** The current text settings. */
struct textsettingstype {
  int font;      /**< font_names, or a number installuserfont gave */
  int direction; /**< HORIZ_DIR or VERT_DIR */
  int charsize;  /**< 0..10 */
  int horiz;     /**< horizontal justification */
  int vert;      /**< vertical justification */
};
/** The current viewport. */
struct viewporttype {
  int left;   /**< left column on the screen */
  int top;    /**< top row */
  int right;  /**< right column, inclusive */
  int bottom; /**< bottom row, inclusive */
  int clip;   /**< nonzero: drawing is clipped to it */
};

/* Start and modes. */
/** Enters graphics: DETECT chooses VGA and VGAHI; VGA and EGA take the mode
 * given, as does a number installuserdriver returned (run as VGA). Sets
 * *graphdriver and *graphmode to what is used, or *graphdriver to the code of a
 * refusal: grNotDetected (no display, or a driver without 16-colour modes),
 * grInvalidDriver or grInvalidMode; graphics then stays off. Clears every page
 * and resets the defaults. pathtodriver names no driver: it is one more
 * directory where installuserfont looks. Null pointers are allowed. */
REGIONFX_API void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
/** Leaves graphics; the last picture stays for a --screenshot. */
REGIONFX_API void closegraph(void);
/** What DETECT chooses (VGA, VGAHI), or grNotDetected in *graphdriver when no display can start. */
REGIONFX_API void detectgraph(int* graphdriver, int* graphmode);
/** Back to the start settings: whole-screen viewport with clipping, position
 * (0, 0), standard palette, background 0, colour 15, solid fill in 15, solid
 * normal lines, COPY_PUT writes, the bitmap font left and top aligned, the
 * mode's aspect ratio. Pages and their pictures stay. */
REGIONFX_API void graphdefaults(void);
/** The code of the last refused call (graphics_errors); reading it resets it to grOk. */
REGIONFX_API int graphresult(void);
/** The classic message of a code, "Unknown error" for others; a static string, not to be
 * changed. */
REGIONFX_API char* grapherrormsg(int errorcode);
/** "EGAVGA", the classic name of the driver in use. */
REGIONFX_API char* getdrivername(void);
/** A mode's name such as "640 x 480 VGA", "" for a mode the driver lacks. */
REGIONFX_API char* getmodename(int mode_number);
/** The current mode number. */
REGIONFX_API int getgraphmode(void);
/** Another mode of the current driver: clears every page, shows and draws
 * into page 0 and resets the defaults; a mode the driver lacks is refused
 * (grInvalidMode). */
REGIONFX_API void setgraphmode(int mode);
/** The current driver's highest mode number. */
REGIONFX_API int getmaxmode(void);
/** The modes of a driver (DETECT: the current one); both -1 for an unknown driver. */
REGIONFX_API void getmoderange(int graphdriver, int* lomode, int* himode);
/** There is no text screen: every page is cleared, so the display shows
 * black until setgraphmode; the settings stay. */
REGIONFX_API void restorecrtmode(void);
/** The mode's width - 1. */
REGIONFX_API int getmaxx(void);
/** The mode's height - 1. */
REGIONFX_API int getmaxy(void);
/** 15. */
REGIONFX_API int getmaxcolor(void);
/** The page drawing goes to; a page the mode lacks is refused (grError). */
REGIONFX_API void setactivepage(int page);
/** The page the display shows; a page the mode lacks is refused (grError). */
REGIONFX_API void setvisualpage(int page);
/** The page drawn into. */
REGIONFX_API int getactivepage(void);
/** The page shown. */
REGIONFX_API int getvisualpage(void);

/* Nothing to load here: these succeed with the documented results. */
/** Loads nothing: one of the linked-in driver symbols below gives its
 * driver number (EGAVGA_driver gives VGA), anything else grInvalidDriver. */
REGIONFX_API int registerbgidriver(void (*driver)(void));
/** Loads nothing and never calls detect: notes the name and returns a
 * driver number from 11 on that initgraph runs as VGA; grError when ten are
 * installed. */
REGIONFX_API int installuserdriver(const char* name, int (*detect)(void));
/** Loads nothing: one of the four linked-in font symbols below gives its
 * font number, anything else grInvalidFontNum. */
REGIONFX_API int registerbgifont(void (*font)(void));
/** Returns the previous size (4096 at first) and keeps the new one; fills never run out of
 * memory here. */
REGIONFX_API unsigned setgraphbufsize(unsigned bufsize);
/* The linked-in drivers and fonts of the classic library, for registerbgidriver
 * and registerbgifont. */
/** Stands for the CGA driver in registerbgidriver; does nothing when called. */
REGIONFX_API void CGA_driver(void);
/** Stands for the EGA and VGA driver (VGA). */
REGIONFX_API void EGAVGA_driver(void);
/** Stands for the IBM 8514 driver. */
REGIONFX_API void IBM8514_driver(void);
/** Stands for the Hercules driver. */
REGIONFX_API void Herc_driver(void);
/** Stands for the AT&T 400-line driver. */
REGIONFX_API void ATT_driver(void);
/** Stands for the 3270 PC driver. */
REGIONFX_API void PC3270_driver(void);
/** Stands for TRIPLEX_FONT in registerbgifont; does nothing when called. */
REGIONFX_API void triplex_font(void);
/** Stands for SMALL_FONT. */
REGIONFX_API void small_font(void);
/** Stands for SANS_SERIF_FONT. */
REGIONFX_API void sansserif_font(void);
/** Stands for GOTHIC_FONT. */
REGIONFX_API void gothic_font(void);

/* Position, lines and shapes. */
/** The current position's column. */
REGIONFX_API int getx(void);
/** The current position's row. */
REGIONFX_API int gety(void);
/** Sets the current position, where outtext and lineto start. */
REGIONFX_API void moveto(int x, int y);
/** Moves the current position by (dx, dy), wrapping at 16 bits. */
REGIONFX_API void moverel(int dx, int dy);
/** Both ends included, 8-connected, the same pixels from either end, in the
 * drawing colour, line style and write mode; the position stays. */
REGIONFX_API void line(int x1, int y1, int x2, int y2);
/** A line from the current position to (x, y), which becomes the position. */
REGIONFX_API void lineto(int x, int y);
/** A line from the current position by (dx, dy), whose end becomes the position. */
REGIONFX_API void linerel(int dx, int dy);
/** The outline, corners in any order; in XOR mode every pixel flips once. */
REGIONFX_API void rectangle(int left, int top, int right, int bottom);
/** Lines through numpoints (x, y) pairs; repeat the first point last to
 * close. In XOR mode every pixel flips once. Nothing for a null or empty list. */
REGIONFX_API void drawpoly(int numpoints, const int* polypoints);
/** Fills the polygon (closed from the last point to the first) by the
 * even-odd rule, concave and self-crossing outlines included, then draws its
 * outline as drawpoly does. */
REGIONFX_API void fillpoly(int numpoints, const int* polypoints);
/** Fills the rectangle (corners in any order) with the current fill, no outline. */
REGIONFX_API void bar(int left, int top, int right, int bottom);
/** A bar, its outline and, for depth > 0, a depth drawn up and to the right
 * (depth columns, depth * xasp / yasp rows), its top only when topflag is set. */
REGIONFX_API void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
/** A circle radius * xasp / yasp rows high, in the drawing colour and line thickness. */
REGIONFX_API void circle(int x, int y, int radius);
/** Part of that circle, counter-clockwise from stangle to endangle degrees
 * (0 at three o'clock); endangle <= stangle goes on through 360. */
REGIONFX_API void arc(int x, int y, int stangle, int endangle, int radius);
/** Part of an ellipse with those radii, no aspect correction; angles as for arc. */
REGIONFX_API void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
/** The current fill inside, the outline in the drawing colour. */
REGIONFX_API void fillellipse(int x, int y, int xradius, int yradius);
/** A filled, outlined wedge of the aspect-corrected circle. */
REGIONFX_API void pieslice(int x, int y, int stangle, int endangle, int radius);
/** A filled, outlined wedge of the ellipse. */
REGIONFX_API void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
/** The centre and drawn ends of the last arc, ellipse, pieslice or sector, in viewport
 * coordinates. */
REGIONFX_API void getarccoords(struct arccoordstype* arccoords);
/** The aspect ratio: a circle of radius r is r * xasp / yasp rows high. */
REGIONFX_API void getaspectratio(int* xasp, int* yasp);
/** The ratio circles and arcs use from now on; 0 in either is refused (grError). */
REGIONFX_API void setaspectratio(int xasp, int yasp);
/** Sets one pixel to the low four bits of color (always copying); nothing outside the clip. */
REGIONFX_API void putpixel(int x, int y, int color);
/** The colour index 0..15 of the active page, 0 off the screen. */
REGIONFX_API unsigned getpixel(int x, int y);
/** Fills the region around (x, y) bounded by pixels of colour border (and
 * the clip) with the current fill; 4-connected, so a diagonal line holds.
 * Nothing when (x, y) is outside the clip or has the border colour. */
REGIONFX_API void floodfill(int x, int y, int border);

/* Settings. */
/** The colour of lines, outlines and text; only the low four bits count. */
REGIONFX_API void setcolor(int color);
/** The drawing colour. */
REGIONFX_API int getcolor(void);
/** Index 0 shows from now on what index color shows now, so the background
 * changes at once; the indices stay, only the low four bits count. */
REGIONFX_API void setbkcolor(int color);
/** The index last given to setbkcolor. */
REGIONFX_API int getbkcolor(void);
/** The fill of bars and filled shapes, in the low four bits of color; a
 * pattern above CLOSE_DOT_FILL is refused (grError), as USER_FILL comes from
 * setfillpattern. Clear pattern bits take colour 0. */
REGIONFX_API void setfillstyle(int pattern, int color);
/** The user fill (USER_FILL) from 8 rows, the leftmost pixel in bit 7, in
 * color; a null pattern is all clear. */
REGIONFX_API void setfillpattern(const char* upattern, int color);
/** Writes the 8 rows of the user pattern last set (all set at first). */
REGIONFX_API void getfillpattern(char* pattern);
/** The current fill. */
REGIONFX_API void getfillsettings(struct fillsettingstype* fillinfo);
/** A style above USERBIT_LINE or a thickness other than NORM_WIDTH and
 * THICK_WIDTH is refused (grError). upattern counts only for USERBIT_LINE: its
 * 16 bits, bit 15 first, repeat along every line from its first pixel. */
REGIONFX_API void setlinestyle(int linestyle, unsigned upattern, int thickness);
/** The current line settings. */
REGIONFX_API void getlinesettings(struct linesettingstype* lineinfo);
/** COPY_PUT or XOR_PUT (only the lowest bit counts) for lines, rectangles
 * and polygon outlines; XOR flips indices, so drawing twice restores. */
REGIONFX_API void setwritemode(int mode);
/** The viewport in screen coordinates, and whether drawing clips to it;
 * the position moves to its corner. A rectangle not wholly on the screen, or
 * turned inside out, is refused (grError). */
REGIONFX_API void setviewport(int left, int top, int right, int bottom, int clip);
/** The current viewport. */
REGIONFX_API void getviewsettings(struct viewporttype* viewport);
/** Fills the viewport with colour 0 and moves the position to (0, 0). */
REGIONFX_API void clearviewport(void);
/** Fills the active page with colour 0 and moves the position to (0, 0). */
REGIONFX_API void cleardevice(void);

/* Image blocks. */
/** Bytes getimage writes for the rectangle: 6 + 4 * ceil(width / 8) *
 * height, or 0 when it is empty or needs 64 KB or more (the original returned
 * 0xFFFF). */
REGIONFX_API unsigned imagesize(int left, int top, int right, int bottom);
/** Copies the rectangle (viewport coordinates) of the active page into
 * bitmap, pixels off the screen as 0; nothing when imagesize is 0. Like
 * putimage, at full speed unless REGIONFX_OPTIONS gives --speed. */
REGIONFX_API void getimage(int left, int top, int right, int bottom, void* bitmap);
/** Draws a block getimage wrote with its top-left corner at (left, top) in
 * one of the putimage_ops, on colour indices, clipped like every drawing call.
 * The block's length comes from its own head. */
REGIONFX_API void putimage(int left, int top, const void* bitmap, int op);

/* The palette. */
/** The palette registers now. */
REGIONFX_API void getpalette(struct palettetype* palette);
/** The standard registers (0..5, 20, 7, 56..63), in a static struct every call rewrites. */
REGIONFX_API struct palettetype* getdefaultpalette(void);
/** 16. */
REGIONFX_API int getpalettesize(void);
/** Index colornum shows colour value color (0..63) from now on, recolouring
 * the screen at once; anything outside is refused (grError). */
REGIONFX_API void setpalette(int colornum, int color);
/** Every register at once; an entry of -1 stays as it is, any other value
 * outside 0..63 refuses the lot (grError). Nothing for a null pointer. */
REGIONFX_API void setallpalette(const struct palettetype* palette);
/** Colour register colornum (0..63, reached by indices through the palette
 * registers, as on VGA) gets the top six bits of the low byte of each level;
 * refused (grError) on EGA or above 63. */
REGIONFX_API void setrgbpalette(int colornum, int red, int green, int blue);

/* Text. */
/** Text at the current position in the current style and justification;
 * only set font pixels are drawn. The position moves right by the text's width
 * when the text runs horizontally and is left aligned. A null string is "". */
REGIONFX_API void outtext(const char* textstring);
/** Text at (x, y) as outtext draws it; the position stays. */
REGIONFX_API void outtextxy(int x, int y, const char* textstring);
/** Font, direction and size 1..10 (0 for a stroked font: setusercharsize's
 * factors; the bitmap font takes 0 as 1, above 10 as 10). An unknown font is
 * refused (grInvalidFontNum), an unknown direction too (grError). */
REGIONFX_API void settextstyle(int font, int direction, int charsize);
/** Justification; a value outside 0..2 is refused (grError). */
REGIONFX_API void settextjustify(int horiz, int vert);
/** Stroked fonts at size 0: x by multx / divx, y by multy / divy; a stroked font
 * in use takes size 0 at once, and settextstyle(font, dir, 0) keeps the factors.
 * A 0 is refused (grError). */
REGIONFX_API void setusercharsize(int multx, int divx, int multy, int divy);
/** The width in pixels in the current style: 8 * size per character in the bitmap font.
 * The true width, not cut to 16 bits (INT_MAX beyond it), although drawing
 * coordinates are 16-bit. */
REGIONFX_API int textwidth(const char* textstring);
/** The height in pixels in the current style: 8 * size in the bitmap font; the
 * true height, as textwidth. */
REGIONFX_API int textheight(const char* textstring);
/** The current text settings. */
REGIONFX_API void gettextsettings(struct textsettingstype* texttypeinfo);
/** Loads a .CHR stroked font from the current directory, else initgraph's
 * path, and returns its font number (11 on), or the refusal's code:
 * grFontNotFound, grInvalidFont for a damaged file, grError for a 21st font. */
REGIONFX_API int installuserfont(const char* name);

#ifdef __cplusplus
}
#endif

#include "regionfx_windows.h"

#endif
