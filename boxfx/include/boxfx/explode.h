/** @file
 * The exploding box for C programs: boxfx/boxfx.h's ExplodeBox under a C name.
 * Starts the platform first if nothing has. */
#ifndef REGIONFX_BOXFX_C_H
#define REGIONFX_BOXFX_C_H

#include "gfx/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Growth kinds and the mode word's bits, as in boxfx/boxfx.h. */
enum boxfx_growth {
  BOXFX_FROM_CENTRE = 0, BOXFX_FROM_TOP = 1, BOXFX_FROM_BOTTOM = 2, BOXFX_FROM_LEFT = 3,
  BOXFX_FROM_RIGHT = 4, BOXFX_FROM_TOP_LEFT = 5, BOXFX_FROM_BOTTOM_LEFT = 6,
  BOXFX_FROM_TOP_RIGHT = 7, BOXFX_FROM_BOTTOM_RIGHT = 8,
  BOXFX_TONE = 0x10,       /**< a falling tone goes with the steps */
  BOXFX_OUTLINE_SHIFT = 5  /**< bits 5..7: outlines per intermediate box */
};

/** ExplodeBox: draws the box (x1, y1)-(x2, y2), edges included, growing in
 * steps steps, each intermediate box filled and outlined and followed by a wait
 * of delay ms, the full box last without outlines; as boxfx/boxfx.h says. The
 * fill style and drawing colour are left at the ones given; steps 0 draws
 * nothing. */
REGIONFX_API void boxfx_explode_box(int x1, int y1, int x2, int y2, unsigned delay,
                                    unsigned steps, unsigned mode, unsigned fill_color,
                                    unsigned fill_pattern, unsigned outline_color);

#ifdef __cplusplus
}
#endif

#endif
