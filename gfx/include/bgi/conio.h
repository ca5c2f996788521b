/** @file
 * The console calls classic programs use: keys with the DOS codes (0 then the
 * scan code for a key without a character) and the text screen. */
#ifndef REGIONFX_BGI_CONIO_H
#define REGIONFX_BGI_CONIO_H

/* Beside this folder, so that -I of this folder alone is enough. */
#include "../gfx/export.h"
#include "regionfx_colors.h"
#include "regionfx_dos.h"

#define BLINK 128 /**< added to a textcolor colour: blinking text */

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
/** Clears the terminal's line from the cursor to its end when standard output
 * is one, else nothing. */
REGIONFX_API void clreol(void);
/** The colour (0..15, BLINK added to blink) of what putch, cputs and cprintf
 * write from now on; shown on a terminal only, and never by printf. */
REGIONFX_API void textcolor(int newcolor);
/** The background colour (0..7) of what putch, cputs and cprintf write from now
 * on, likewise. */
REGIONFX_API void textbackground(int newcolor);
/** Writes character c to standard output and returns it. */
REGIONFX_API int putch(int c);
/** Writes string (a null string writes nothing) and returns its last character,
 * 0 for an empty one. */
REGIONFX_API int cputs(const char* string);
/** printf in the colours of textcolor and textbackground; returns the number of
 * characters written, or a negative value on an error. */
REGIONFX_API int cprintf(const char* format, ...);
/** getch, writing the key's character as putch does. */
REGIONFX_API int getche(void);
/** Puts c (0..255) back for the next getch, which kbhit then reports; returns
 * c, or EOF (-1) when a character is already put back or c is outside 0..255. */
REGIONFX_API int ungetch(int c);

#ifdef __cplusplus
}
#endif

#endif
