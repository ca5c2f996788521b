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
// Every service back to its start state, as a run begins: the clock at 0 paced at
// speed, no keys, no mouse events and no script of them, the heap with that
// budget, no file open, the random start state, graphics closed and the speaker
// silent.
void ResetServices(uint32_t speed, uint32_t heap_budget);

}  // namespace gfx::detail
