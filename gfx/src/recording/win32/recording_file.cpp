// The name is UTF-8, as every name of the platform; the file is binary.
#include "recording/recording_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "services/win32/wide_name.h"

namespace gfx::detail {

int CreateRecordingFile(const std::string& path) {
  const auto name = WideName(path);
  if (!name || name->empty() || IsDeviceName(*name)) {
    errno = EINVAL;
    return -1;
  }
  return _wopen(name->c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

}  // namespace gfx::detail
