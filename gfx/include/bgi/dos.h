/** @file
 * Timer and speaker, as the DOS compilers' dos.h has them. */
#ifndef REGIONFX_BGI_DOS_H
#define REGIONFX_BGI_DOS_H

/* Beside this folder, so that -I of this folder alone is enough. */
#include "../gfx/export.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Advances the platform's virtual clock by ms milliseconds: a window sleeps
 * until real time catches up, headless returns at once. */
REGIONFX_API void delay(unsigned ms);
/** Sounds the speaker at hz (at most 65535) until nosound or the next sound; 18 Hz or less
 * changes nothing. */
REGIONFX_API void sound(unsigned hz);
/** Silences the speaker. */
REGIONFX_API void nosound(void);

#ifdef __cplusplus
}
#endif

#endif
