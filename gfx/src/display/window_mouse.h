// Where a window's mouse events fall in the frame: client pixels to frame
// pixels, for a display that shows the frame scaled and letterboxed. The
// events themselves go to the dialect's queues (console/mouse.h).
#pragma once

#include "console/mouse.h"

namespace gfx::detail {

// The frame pixel under client point (client_x, client_y) for a frame of
// width x height shown at scale with its top-left at (left, top): clamped to
// the frame, so a button let go outside the picture still reports a point of
// it. A scale below 1 counts as 1.
MousePoint FramePixelAt(int client_x, int client_y, int left, int top, int scale, int width,
                        int height);

}  // namespace gfx::detail
