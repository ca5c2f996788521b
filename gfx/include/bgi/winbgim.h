/** @file
 * The name that programs of the Windows BGI ports include: the same header as
 * graphics.h. */
#ifndef REGIONFX_BGI_WINBGIM_H
#define REGIONFX_BGI_WINBGIM_H

#include "graphics.h"

#endif
