// What the rest of graphics needs to know of the windows.
#pragma once

namespace gfx::detail {

// Every window forgotten, none current: InitGraph, CloseGraph and the reset.
void ForgetWindows();
// Whether a window of the Windows dialect (not a classic mode) is current.
bool WindowCurrent();

}  // namespace gfx::detail
