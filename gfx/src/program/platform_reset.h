// The reset of every service at once; each service declares its own reset
// beside itself.
#pragma once

#include <cstdint>

namespace gfx::detail {

// Every service back to its start state, as a run begins: the clock at 0 paced at
// speed, no keys, no mouse events and no script of them, the heap with that
// budget, no file open, the random start state, graphics closed and the speaker
// silent.
void ResetServices(uint32_t speed, uint32_t heap_budget);

}  // namespace gfx::detail
