/// @file
/// A fixed 32-bit pseudo-random generator: every run draws the same numbers.
#pragma once

#include <gfx/export.h>

#include <cstdint>

namespace gfx {

/// An integer 0..n-1 (0 when n is 0).
REGIONFX_API uint16_t Random(uint16_t n);
/// Restarts the generator from the virtual clock, so a run that takes the same
/// course (headless, the same keys) still draws the same numbers.
REGIONFX_API void Randomize();

}  // namespace gfx
