// The screenshot: the picture as a 640 x 480 palette PNG.
#pragma once

#include <cstdint>
#include <string>

namespace gfx::detail {

// False with a message on standard error when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* pixels);

}  // namespace gfx::detail
