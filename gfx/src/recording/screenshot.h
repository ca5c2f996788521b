// The screenshot: the picture as a PNG of the frame's own size, a 16-colour
// palette image for an indexed frame and an RGB image for an RGB one.
#pragma once

#include <string>

#include "graphics/frame_view.h"

namespace gfx::detail {

// False with a message on standard error when the file cannot be written.
bool WritePng(const std::string& path, const FrameView& picture, const RgbPalette& colours);

}  // namespace gfx::detail
