/** @file
 * Turbo C++'s <iostream.h>: the standard <iostream> with its names in the global
 * scope, as programs written for it expect. Reached only through the
 * compatibility include folder (regionfx::bgi-compat, pkg-config
 * regionfx-bgi-compat), never on the default path. */
#ifndef REGIONFX_COMPAT_IOSTREAM_H
#define REGIONFX_COMPAT_IOSTREAM_H

#ifndef __cplusplus
#error "<iostream.h> is a C++ header"
#endif

#include <iostream>

using namespace std;

#endif
