// One intermediate box of the exploding box.
#pragma once

#include <cstdint>

namespace boxfx {

// Bar(x1, y1, x2, y2) in the current fill style, then m = (mode >> 5) & 7 nested
// outlines in the current drawing colour: outline i (m down to 1) stands
// (W >> i) - (W >> (m + 1)) + 1 columns in from each side, with W = x2 - x1 as an
// unsigned word (rows likewise), so the outlines crowd towards the edge. On a
// small box inner outlines may collapse or cross over; they are drawn anyway.
void FramedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t mode);

}  // namespace boxfx
