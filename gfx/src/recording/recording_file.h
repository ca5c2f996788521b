// The file a recording goes to: created or emptied, for writing.
#pragma once

#include <string>

namespace gfx::detail {

// A descriptor for write() and close(), or -1 with errno set.
int CreateRecordingFile(const std::string& path);

}  // namespace gfx::detail
