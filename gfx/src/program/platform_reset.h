// Start-state resets of the platform modules, for start-up and for tests.
#pragma once

#include <cstdint>

namespace gfx::detail {

void ResetHeap(uint32_t budget);
uint32_t HeapInUse();
// Frees every block still handed out; pointers to them must not be used again.
void ReleaseAllBlocks();
// Status 0, faults and operation count cleared; closes files left open.
void ResetFiles();
void ResetRandom();

}  // namespace gfx::detail
