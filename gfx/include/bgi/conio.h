/** @file
 * The console calls classic programs use: keys with the DOS codes (0 then the
 * scan code for a key without a character) and the text screen. */
#ifndef REGIONFX_BGI_CONIO_H
#define REGIONFX_BGI_CONIO_H

#include "gfx/export.h"
#include "regionfx_colors.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Waits for a key and returns its code: a key without a character gives 0,
 * then its PC scan code on the next call. The break key writes "^C" to
 * standard error and ends the program with exit code 255. */
REGIONFX_API int getch(void);
/** 1 when a key (or the break key) is waiting, else 0; never waits. */
REGIONFX_API int kbhit(void);
/** There is no text screen: clears the terminal when standard output is one, else nothing. */
REGIONFX_API void clrscr(void);
/** Moves the terminal's cursor to column x, row y (from 1) when standard
 * output is a terminal; nothing otherwise, or for a place below 1. */
REGIONFX_API void gotoxy(int x, int y);

#ifdef __cplusplus
}
#endif

#endif
