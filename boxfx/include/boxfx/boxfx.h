/// @file
/// The exploding box: a filled box that grows to its full size in timed steps out
/// of its centre, an edge or a corner, with nested outlines on every intermediate
/// box and, when asked, a falling speaker tone.
#pragma once

#include <gfx/export.h>

#include <cstdint>

namespace boxfx {

/// The mode word of ExplodeBox; only its low eight bits count.
inline constexpr uint16_t kGrowthKindMask = 0x0F;  ///< growth kind, GrowthKind below
inline constexpr uint16_t kToneFlag = 0x10;        ///< a falling tone goes with the steps
inline constexpr uint16_t kOutlineShift = 5;       ///< bits 5..7: outlines per intermediate box
inline constexpr uint16_t kOutlineMask = 0xE0;     ///< the outline count's bits

/// Where the box grows out of. Kinds 9 to 15 do not grow: the full box comes at once.
enum GrowthKind : uint16_t {
  kFromCentre = 0,
  kFromTop = 1,  ///< the top edge stays, the box grows downward
  kFromBottom = 2,
  kFromLeft = 3,
  kFromRight = 4,
  kFromTopLeft = 5,  ///< the top-left corner stays
  kFromBottomLeft = 6,
  kFromTopRight = 7,
  kFromBottomRight = 8,
  kFirstStillKind = 9,
};

/// Draws the box (x1, y1)-(x2, y2), edges included, growing in `steps` steps, the
/// full box being the last of them. The steps - 1 intermediate boxes, smallest
/// first, are filled and carry the mode's outline count of nested outlines; each
/// is followed by a wait of `delay` ms (growing kinds only) and, with kToneFlag, a
/// tone of k * 256 Hz for the step k = steps - 1 down to 1. The full box is then
/// filled without outlines. All coordinate arithmetic wraps at 16 bits.
///
/// Only the low eight bits of `mode` and of the three colour arguments count. The
/// fill style is left at (fill_pattern, fill_color) and the drawing colour at
/// outline_color; with kToneFlag the speaker is left silent. steps 0 does nothing
/// at all, and a step count above 32768 draws only the full box.
REGIONFX_API void ExplodeBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t delay,
                             uint16_t steps, uint16_t mode, uint16_t fill_color,
                             uint16_t fill_pattern, uint16_t outline_color);

}  // namespace boxfx
