// The random generator's start state, for start-up and for tests.
#pragma once

namespace gfx::detail {

void ResetRandom();

}  // namespace gfx::detail
