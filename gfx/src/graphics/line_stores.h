// Which stores set the pixels of a solid thin line inside the clip: the widest
// the CPU has by default, chosen at run time.
#pragma once

namespace gfx::detail {

enum class LineStores {
  kFastest,  // the default: the widest the CPU has
  kAvx512,   // AVX-512BW: a shallow line's row of pixels in one masked store
  kPortable,
};

// Uses stores from now on; false, with the stores unchanged, when the CPU (or
// this build) does not have them.
bool UseLineStores(LineStores stores);

}  // namespace gfx::detail
