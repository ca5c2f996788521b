// The exploding box's C name: a door into ExplodeBox.
#include "boxfx/boxfx.h"
#include "boxfx/explode.h"
#include "gfx/program.h"

namespace {
// Keeps the low 16 bits and reads them as signed, so 40000 comes out as -25536.
int16_t W(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
uint16_t U(unsigned v) { return static_cast<uint16_t>(v); }
}  // namespace

// Arguments are narrowed, not range-checked: 65536 steps become 0, and ExplodeBox then returns
// without drawing.
extern "C" void boxfx_explode_box(int x1, int y1, int x2, int y2, unsigned delay, unsigned steps,
                                  unsigned mode, unsigned fill_color, unsigned fill_pattern,
                                  unsigned outline_color) {
  gfx::StartPlatform();
  boxfx::ExplodeBox(W(x1), W(y1), W(x2), W(y2), U(delay), U(steps), U(mode), U(fill_color),
                    U(fill_pattern), U(outline_color));
}
