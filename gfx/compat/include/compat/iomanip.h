/** @file
 * Turbo C++'s <iomanip.h>: the standard <iomanip> with its names in the global
 * scope, as programs written for it expect. Reached only through the
 * compatibility include folder (regionfx::bgi-compat, pkg-config
 * regionfx-bgi-compat), never on the default path. */
#ifndef REGIONFX_COMPAT_IOMANIP_H
#define REGIONFX_COMPAT_IOMANIP_H

#ifndef __cplusplus
#error "<iomanip.h> is a C++ header"
#endif

#include <iomanip>

using namespace std;

#endif
