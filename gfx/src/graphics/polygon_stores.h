// Which stores fill the spans of a polygon of one RGB colour: the widest the
// CPU has by default, chosen at run time.
#pragma once

namespace gfx::detail {

enum class PolygonStores {
  kFastest,  // the default: the widest the CPU has
  kAvx512,   // 16 pixels a store, short spans in one masked store
  kPortable,
};

// Uses stores from now on; false, with the stores unchanged, when the CPU (or
// this build) does not have them.
bool UsePolygonStores(PolygonStores stores);

}  // namespace gfx::detail
