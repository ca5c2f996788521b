// The one rule of services/regular_file.h on Win32, as a handle: the name in
// UTF-8 turned to UTF-16; no device name (CON, NUL, COM1, \\.\...), directory,
// reparse point (a link) or file of another kind; a file of one name when it
// is created; none marked read-only when it is to be written; emptied only
// once it passed. Shared as POSIX files are (reading, writing and erasing by
// others go on).
#pragma once

#include <windows.h>

#include <string>

#include "services/regular_file.h"

namespace gfx::detail {

struct RegularHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  FileRefusal refusal = FileRefusal::kNone;
  DWORD error = 0;  // the Win32 error behind kSystem and kMissing
};

// desired: GENERIC_READ, GENERIC_WRITE or both.
RegularHandle OpenRegularHandle(const std::string& path, bool create, DWORD desired);

}  // namespace gfx::detail
