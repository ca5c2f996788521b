/* @file
 * The console calls classic programs use: keys with the DOS codes (0 then the
 * scan code for a key without a character) and the text screen. */
#ifndef REGIONFX_BGI_CONIO_H
#define REGIONFX_BGI_CONIO_H

#include "gfx/export.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef REGIONFX_BGI_COLORS
#define REGIONFX_BGI_COLORS
/** The 16 colours, by index. */
enum COLORS {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
#endif

/** Waits for a key and returns its code; the break key ends the program (255). */
REGIONFX_API int getch(void);
/** Nonzero when a key is waiting; never waits. */
REGIONFX_API int kbhit(void);
/** Clears the terminal when standard output is one. */
REGIONFX_API void clrscr(void);
/** Moves the terminal's cursor to column x, row y (from 1). */
REGIONFX_API void gotoxy(int x, int y);

#ifdef __cplusplus
}
#endif

#endif
