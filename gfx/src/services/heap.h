// The heap's start state, for start-up and for tests.
#pragma once

#include <cstdint>

namespace gfx::detail {

void ResetHeap(uint32_t budget);
uint32_t HeapInUse();
// Frees every block still handed out; pointers to them must not be used again.
void ReleaseAllBlocks();

}  // namespace gfx::detail
