// How the running program was started, for programs whose main is their own.
#pragma once

#include <string>

namespace gfx::detail {

// The path it was started by, and its name for messages (no folder, no .exe).
const std::string& InvocationPath();
const std::string& InvocationName();

}  // namespace gfx::detail
