/* @file
 * The classic BGI graphics calls for C and C++ programs, on regionfx's
 * 16-colour frame buffer (see README, "Classic BGI programs").
 *
 * Every call starts the platform first if nothing has (its options come from
 * the environment variable REGIONFX_OPTIONS). Coordinates of drawing calls are
 * relative to the viewport; drawing clips to the screen, and to the viewport when
 * clipping is on. The frame buffer holds colour indices: palette calls recolour
 * what is on the screen at once, and XOR works on indices. */
#ifndef REGIONFX_BGI_GRAPHICS_H
#define REGIONFX_BGI_GRAPHICS_H

#include "gfx/export.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Driver numbers. Only EGA and VGA have their 16-colour modes here. */
enum graphics_drivers {
  DETECT, CGA, MCGA, EGA, EGA64, EGAMONO, IBM8514, HERCMONO, ATT400, VGA, PC3270,
  CURRENT_DRIVER = -1
};

/** The 16-colour modes: 640 x 200 with 4 pages, 640 x 350 with 2, 640 x 480 with 1. */
enum graphics_modes {
  EGALO = 0, EGAHI = 1,
  VGALO = 0, VGAMED = 1, VGAHI = 2
};

#ifndef REGIONFX_BGI_COLORS
#define REGIONFX_BGI_COLORS
/** The 16 colours, by index. */
enum COLORS {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
#endif

/** EGA colour values 0..63 of the standard palette, for setpalette. */
enum EGA_colors {
  EGA_BLACK = 0, EGA_BLUE = 1, EGA_GREEN = 2, EGA_CYAN = 3, EGA_RED = 4, EGA_MAGENTA = 5,
  EGA_LIGHTGRAY = 7, EGA_BROWN = 20, EGA_DARKGRAY = 56, EGA_LIGHTBLUE = 57,
  EGA_LIGHTGREEN = 58, EGA_LIGHTCYAN = 59, EGA_LIGHTRED = 60, EGA_LIGHTMAGENTA = 61,
  EGA_YELLOW = 62, EGA_WHITE = 63
};

/** graphresult codes. */
enum graphics_errors {
  grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
  grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
  grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
  grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14, grInvalidVersion = -18
};

/** Line styles; the pattern of USERBIT_LINE comes with setlinestyle. */
enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
/** Line thickness. */
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

/** Fill patterns; USER_FILL is the pattern of setfillpattern. */
enum fill_patterns {
  EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
  HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};

/** putimage operations; COPY_PUT and XOR_PUT are also setwritemode's modes. */
enum putimage_ops { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

/** Fonts: the 8 x 8 bitmap font, then the stroked fonts. */
enum font_names {
  DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT, SCRIPT_FONT,
  SIMPLEX_FONT, TRIPLEX_SCR_FONT, COMPLEX_FONT, EUROPEAN_FONT, BOLD_FONT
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
  unsigned char size;             /**< 16 */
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
REGIONFX_API void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
REGIONFX_API void closegraph(void);
REGIONFX_API void detectgraph(int* graphdriver, int* graphmode);
REGIONFX_API void graphdefaults(void);
REGIONFX_API int graphresult(void);
REGIONFX_API char* grapherrormsg(int errorcode);
REGIONFX_API char* getdrivername(void);
REGIONFX_API char* getmodename(int mode_number);
REGIONFX_API int getgraphmode(void);
REGIONFX_API void setgraphmode(int mode);
REGIONFX_API int getmaxmode(void);
REGIONFX_API void getmoderange(int graphdriver, int* lomode, int* himode);
REGIONFX_API void restorecrtmode(void);
REGIONFX_API int getmaxx(void);
REGIONFX_API int getmaxy(void);
REGIONFX_API int getmaxcolor(void);
REGIONFX_API void setactivepage(int page);
REGIONFX_API void setvisualpage(int page);
REGIONFX_API int getactivepage(void);
REGIONFX_API int getvisualpage(void);

/* Nothing to load here: these succeed with the documented results. */
REGIONFX_API int registerbgidriver(void (*driver)(void));
REGIONFX_API int installuserdriver(const char* name, int (*detect)(void));
REGIONFX_API int registerbgifont(void (*font)(void));
REGIONFX_API unsigned setgraphbufsize(unsigned bufsize);
/* The linked-in drivers and fonts of the classic library, for registerbgidriver
 * and registerbgifont. */
REGIONFX_API void CGA_driver(void);
REGIONFX_API void EGAVGA_driver(void);
REGIONFX_API void IBM8514_driver(void);
REGIONFX_API void Herc_driver(void);
REGIONFX_API void ATT_driver(void);
REGIONFX_API void PC3270_driver(void);
REGIONFX_API void triplex_font(void);
REGIONFX_API void small_font(void);
REGIONFX_API void sansserif_font(void);
REGIONFX_API void gothic_font(void);

/* Position, lines and shapes. */
REGIONFX_API int getx(void);
REGIONFX_API int gety(void);
REGIONFX_API void moveto(int x, int y);
REGIONFX_API void moverel(int dx, int dy);
REGIONFX_API void line(int x1, int y1, int x2, int y2);
REGIONFX_API void lineto(int x, int y);
REGIONFX_API void linerel(int dx, int dy);
REGIONFX_API void rectangle(int left, int top, int right, int bottom);
REGIONFX_API void drawpoly(int numpoints, const int* polypoints);
REGIONFX_API void fillpoly(int numpoints, const int* polypoints);
REGIONFX_API void bar(int left, int top, int right, int bottom);
REGIONFX_API void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
REGIONFX_API void circle(int x, int y, int radius);
REGIONFX_API void arc(int x, int y, int stangle, int endangle, int radius);
REGIONFX_API void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
REGIONFX_API void fillellipse(int x, int y, int xradius, int yradius);
REGIONFX_API void pieslice(int x, int y, int stangle, int endangle, int radius);
REGIONFX_API void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
REGIONFX_API void getarccoords(struct arccoordstype* arccoords);
REGIONFX_API void getaspectratio(int* xasp, int* yasp);
REGIONFX_API void setaspectratio(int xasp, int yasp);
REGIONFX_API void putpixel(int x, int y, int color);
REGIONFX_API unsigned getpixel(int x, int y);
REGIONFX_API void floodfill(int x, int y, int border);

/* Settings. */
REGIONFX_API void setcolor(int color);
REGIONFX_API int getcolor(void);
REGIONFX_API void setbkcolor(int color);
REGIONFX_API int getbkcolor(void);
REGIONFX_API void setfillstyle(int pattern, int color);
REGIONFX_API void setfillpattern(const char* upattern, int color);
REGIONFX_API void getfillpattern(char* pattern);
REGIONFX_API void getfillsettings(struct fillsettingstype* fillinfo);
REGIONFX_API void setlinestyle(int linestyle, unsigned upattern, int thickness);
REGIONFX_API void getlinesettings(struct linesettingstype* lineinfo);
REGIONFX_API void setwritemode(int mode);
REGIONFX_API void setviewport(int left, int top, int right, int bottom, int clip);
REGIONFX_API void getviewsettings(struct viewporttype* viewport);
REGIONFX_API void clearviewport(void);
REGIONFX_API void cleardevice(void);

/* Image blocks. imagesize gives 0 for a block of 64 KB or more, and getimage
 * then writes nothing. */
REGIONFX_API unsigned imagesize(int left, int top, int right, int bottom);
REGIONFX_API void getimage(int left, int top, int right, int bottom, void* bitmap);
REGIONFX_API void putimage(int left, int top, const void* bitmap, int op);

/* The palette. */
REGIONFX_API void getpalette(struct palettetype* palette);
REGIONFX_API struct palettetype* getdefaultpalette(void);
REGIONFX_API int getpalettesize(void);
REGIONFX_API void setpalette(int colornum, int color);
REGIONFX_API void setallpalette(const struct palettetype* palette);
REGIONFX_API void setrgbpalette(int colornum, int red, int green, int blue);

/* Text. */
REGIONFX_API void outtext(const char* textstring);
REGIONFX_API void outtextxy(int x, int y, const char* textstring);
REGIONFX_API void settextstyle(int font, int direction, int charsize);
REGIONFX_API void settextjustify(int horiz, int vert);
REGIONFX_API void setusercharsize(int multx, int divx, int multy, int divy);
REGIONFX_API int textwidth(const char* textstring);
REGIONFX_API int textheight(const char* textstring);
REGIONFX_API void gettextsettings(struct textsettingstype* texttypeinfo);
REGIONFX_API int installuserfont(const char* name);

#ifdef __cplusplus
}
#endif

#endif
