// The file object's start state, for start-up and for tests.
#pragma once

namespace gfx::detail {

// Status 0, faults and operation count cleared; closes files left open.
void ResetFiles();

}  // namespace gfx::detail
