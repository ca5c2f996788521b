// A library built without the Hershey data: every set is empty, so there is
// no built-in stroked font.
#include "graphics/fonts/hershey_sets.h"

namespace gfx::detail {

extern const HersheySet kHersheySets[kHersheySetCount] = {};

}  // namespace gfx::detail
