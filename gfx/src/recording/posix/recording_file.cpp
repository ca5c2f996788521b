/*
 * Opens the recording's file with POSIX open, the descriptor closing on exec.
 */
#include "recording/recording_file.h"

#include <fcntl.h>

namespace gfx::detail {

int CreateRecordingFile(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

}  // namespace gfx::detail
