/** @file
 * The 16 colours by name, shared by graphics.h and conio.h, which both name
 * them in the DOS compilers' headers. */
#ifndef REGIONFX_BGI_COLORS_H
#define REGIONFX_BGI_COLORS_H

/** The 16 colours, by index. */
enum COLORS {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

#endif
