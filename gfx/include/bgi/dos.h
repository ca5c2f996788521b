/* @file
 * Timer and speaker, as the DOS compilers' dos.h has them. */
#ifndef REGIONFX_BGI_DOS_H
#define REGIONFX_BGI_DOS_H

#include "gfx/export.h"
#include "regionfx_dos.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Waits ms milliseconds of the platform's clock. */
REGIONFX_API void delay(unsigned ms);
/** Sounds the speaker at hz until nosound. */
REGIONFX_API void sound(unsigned hz);
/** Silences the speaker. */
REGIONFX_API void nosound(void);

#ifdef __cplusplus
}
#endif

#endif
