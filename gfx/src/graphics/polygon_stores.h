// Which stores fill the spans of a polygon of one RGB colour or on an indexed
// page: the widest the CPU has by default, chosen at run time.
#pragma once

namespace gfx::detail {

enum class PolygonStores {
  kFastest,  // the default: the widest the CPU has
  kAvx512,   // AVX-512BW: 16 RGB or 64 indexed pixels a store, a span's end masked
  kPortable,
};

// Uses stores from now on; false, with the stores unchanged, when the CPU (or
// this build) does not have them.
bool UsePolygonStores(PolygonStores stores);

}  // namespace gfx::detail
