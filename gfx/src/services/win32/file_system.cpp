// Files over Win32 handles: CreateFileW on regular files only. A descriptor is
// a slot in a table of handles, so the file object keeps its int.
#include "services/file_system.h"

#include <windows.h>

#include <vector>

#include "services/win32/regular_handle.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {
namespace {

// The table never shrinks, so the index of an open file stays valid while others close.
std::vector<HANDLE> g_handles;  // by descriptor; INVALID_HANDLE_VALUE when free

// Codes without a case of their own become the fallback, which callers choose by direction:
// kIoDiskRead or kIoDiskWrite.
uint16_t StatusForError(DWORD err, uint16_t fallback) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return kIoFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE:
      return kIoPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kIoTooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return kIoAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kIoDiskFull;
    default:
      return fallback;
  }
}

// A descriptor out of range and a freed slot give the same answer, so callers need a single test
// before they use the handle.
HANDLE HandleOf(int fd) {
  if (fd < 0 || static_cast<size_t>(fd) >= g_handles.size()) return INVALID_HANDLE_VALUE;
  return g_handles[static_cast<size_t>(fd)];
}

// Takes the lowest free slot before growing the table: with 0, 1 and 2 open, closing 1 makes the
// next open return 1. A descriptor must therefore not be used after CloseFile, since its number
// may already stand for another file.
int Track(HANDLE handle) {
  for (size_t i = 0; i < g_handles.size(); ++i) {
    if (g_handles[i] == INVALID_HANDLE_VALUE) {
      g_handles[i] = handle;
      return static_cast<int>(i);
    }
  }
  g_handles.push_back(handle);
  return static_cast<int>(g_handles.size() - 1);
}

}  // namespace

int OpenForFileObject(const std::string& file_name, bool create, FileAccess access,
                      uint16_t& status) {
  DWORD desired = GENERIC_READ | GENERIC_WRITE;
  // Read access narrows to GENERIC_READ only for an existing file; a file being created for kRead
  // keeps write access too, as on POSIX.
  if (access == FileAccess::kRead && !create) desired = GENERIC_READ;
  if (access == FileAccess::kWrite) desired = GENERIC_WRITE;
  const RegularHandle opened = OpenRegularHandle(file_name, create, desired);
  switch (opened.refusal) {
    case FileRefusal::kNone:
      return Track(opened.handle);
    // When opening an existing file, the error code still tells a missing directory from a missing
    // file.
    case FileRefusal::kMissing:
      // Creating, a missing entry can only be a directory on the way.
      status = create || opened.error == ERROR_PATH_NOT_FOUND ? kIoPathNotFound : kIoFileNotFound;
      return -1;
    case FileRefusal::kSystem:
      status = StatusForError(opened.error, create ? kIoDiskWrite : kIoDiskRead);
      return -1;
    case FileRefusal::kNotRegular:
    case FileRefusal::kTooLarge:
    default:
      status = kIoAccessDenied;
      return -1;
  }
}

std::size_t WriteSome(int fd, const void* data, std::size_t n, uint16_t& status) {
  const HANDLE handle = HandleOf(fd);
  DWORD written = 0;
  // WriteFile counts in 32 bits. Without the cap, a request of 0x100000000 bytes would be cut to
  // 0; with it, at most 0x7FFFFFFF bytes move, and the caller must go by the count returned.
  const auto count = static_cast<DWORD>(n > 0x7FFF'FFFF ? 0x7FFF'FFFF : n);
  if (handle == INVALID_HANDLE_VALUE) {
    status = uint16_t{kIoNotOpen};
    return 0;
  }
  if (WriteFile(handle, data, count, &written, nullptr) == 0 || written == 0) {
    status = StatusForError(GetLastError(), kIoDiskWrite);
    return 0;
  }
  return written;
}

std::size_t ReadSome(int fd, void* data, std::size_t n, uint16_t& status) {
  const HANDLE handle = HandleOf(fd);
  DWORD got = 0;
  const auto count = static_cast<DWORD>(n > 0x7FFF'FFFF ? 0x7FFF'FFFF : n);
  if (handle == INVALID_HANDLE_VALUE) {
    status = uint16_t{kIoNotOpen};
    return 0;
  }
  // Success with got at 0 is the end of the file and leaves status untouched, so a caller can tell
  // it from a failure only if status was clear before the call.
  if (ReadFile(handle, data, count, &got, nullptr) == 0) {
    status = StatusForError(GetLastError(), kIoDiskRead);
    return 0;
  }
  return got;
}

uint16_t CloseFile(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return kIoNotOpen;
  // The slot is freed before CloseHandle is tried, so the descriptor is gone even when that fails,
  // and a repeated close gets kIoNotOpen as long as the slot has not been reused.
  g_handles[static_cast<size_t>(fd)] = INVALID_HANDLE_VALUE;
  return CloseHandle(handle) != 0 ? uint16_t{kIoOk} : StatusForError(GetLastError(), kIoDiskWrite);
}

// DeleteFileW removes files only; a directory of the name stays.
uint16_t EraseFile(const std::string& file_name) {
  const auto name = WideName(file_name);
  // Names that cannot be converted, empty names and device names are answered here, before
  // DeleteFileW could act on them.
  if (!name || name->empty()) return kIoPathNotFound;
  if (IsDeviceName(*name)) return kIoAccessDenied;
  return DeleteFileW(name->c_str()) != 0 ? uint16_t{kIoOk}
                                         : StatusForError(GetLastError(), kIoDiskWrite);
}

}  // namespace gfx::detail
