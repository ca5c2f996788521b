/** @file
 * Turbo C++'s <fstream.h>: the standard <fstream> with its names in the global
 * scope, as programs written for it expect. Reached only through the
 * compatibility include folder (regionfx::bgi-compat, pkg-config
 * regionfx-bgi-compat), never on the default path. */
#ifndef REGIONFX_COMPAT_FSTREAM_H
#define REGIONFX_COMPAT_FSTREAM_H

#ifndef __cplusplus
#error "<fstream.h> is a C++ header"
#endif

#include <fstream>

using namespace std;

#endif
