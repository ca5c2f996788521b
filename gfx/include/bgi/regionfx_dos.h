/** @file
 * The DOS compilers' library extras that classic programs take for granted:
 * random(n), randomize() and itoa(). Included by graphics.h, conio.h and dos.h
 * only, so a program that includes none of them keeps POSIX random(). */
#ifndef REGIONFX_BGI_DOS_EXTRAS_H
#define REGIONFX_BGI_DOS_EXTRAS_H

/* First: it declares POSIX random(), which the macro below must not meet. */
#include <stdlib.h>

/* Beside this folder, so that -I of this folder alone is enough. */
#include "../gfx/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/** An integer 0 .. num - 1 drawn from rand(), as the DOS libraries draw it, so
 * that srand(seed) replays the numbers; 0 for num < 1. */
REGIONFX_API int regionfx_random(int num);
/** Seeds rand() through srand from the virtual clock, so a run that takes the
 * same course (headless, the same keys) still draws the same numbers. */
REGIONFX_API void regionfx_randomize(void);
/** Writes value in radix 2..36 into string (at least 33 bytes for radix 2) and
 * returns string; a negative value gets a minus sign in radix 10 only, and is
 * written as unsigned in the others. Another radix gives "", a null string is returned as it is. */
REGIONFX_API char* regionfx_itoa(int value, char* string, int radix);

#ifdef __cplusplus
}
#endif

/** random(n) of the DOS libraries: regionfx_random. */
#define random(num) regionfx_random(num)
/** randomize() of the DOS libraries: regionfx_randomize. */
#define randomize() regionfx_randomize()
/** itoa of the DOS libraries: regionfx_itoa. */
#define itoa(value, string, radix) regionfx_itoa(value, string, radix)

#endif
