// Opening by name only regular files, on Win32 (services/win32/regular_handle.h).
#include <fcntl.h>
#include <io.h>

#include <array>
#include <cerrno>

#include "services/win32/regular_handle.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {
namespace {

// One of these bits is enough to refuse. The look by name and the check by handle share the mask
// and so agree.
constexpr DWORD kNotAFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// Judges the open handle, not the name, so the answer holds for the very file opened even if the
// name came to mean another after the first look.
bool Acceptable(HANDLE handle, bool create, bool writing) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  if ((info.dwFileAttributes & kNotAFile) != 0) return false;
  // Windows refuses that itself; a file system that does not, such as Wine's
  // run as root, is held to it here.
  if (writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // An existing file with a second name would be emptied under that name too, so a count of 2 is
  // refused when create is set; a file just made has 1. Opening without create does not mind
  // further names.
  return !create || info.nNumberOfLinks <= 1;
}

RegularHandle Refused(FileRefusal refusal, DWORD error = 0) {
  return {INVALID_HANDLE_VALUE, refusal, error};
}

int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

}  // namespace

RegularHandle OpenRegularHandle(const std::string& path, bool create, DWORD desired) {
  const auto name = WideName(path);
  if (!name || name->empty()) return Refused(FileRefusal::kSystem, ERROR_INVALID_NAME);
  if (IsDeviceName(*name)) return Refused(FileRefusal::kNotRegular);
  const bool writing = (desired & GENERIC_WRITE) != 0;
  // Looked at first, so that a directory or a link is left as it is.
  const DWORD attributes = GetFileAttributesW(name->c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without this test a missing file would look like
  // a directory. A failed look is no refusal: create may still make the file, and otherwise
  // CreateFileW reports the error.
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & kNotAFile) != 0) return Refused(FileRefusal::kNotRegular);
    if (writing && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return Refused(FileRefusal::kSystem, ERROR_ACCESS_DENIED);
    }
  }
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // A link is opened as itself, never followed, and then refused below.
  HANDLE handle =
      CreateFileW(name->c_str(), desired, share, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return Refused(missing ? FileRefusal::kMissing : FileRefusal::kSystem, error);
  }
  if (!Acceptable(handle, create, writing)) {
    CloseHandle(handle);
    return Refused(FileRefusal::kNotRegular);
  }
  // OPEN_ALWAYS keeps what an existing file holds, so nothing is lost before Acceptable has passed
  // it. The new handle stands at offset 0, where SetEndOfFile cuts; that call needs GENERIC_WRITE,
  // and an empty file skips it.
  if (create) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle, &size) == 0 || (size.QuadPart != 0 && SetEndOfFile(handle) == 0)) {
      // Read before CloseHandle, which may overwrite it.
      const DWORD error = GetLastError();
      CloseHandle(handle);
      return Refused(FileRefusal::kSystem, error);
    }
  }
  return {handle, FileRefusal::kNone, 0};
}

// A C runtime descriptor over the handle, for callers that read and close it
// as a POSIX one.
RegularFileOpen OpenRegularFile(const std::string& path, RegularFileMode mode) {
  // _O_RDONLY is 0 and cannot be tested as a bit, so GENERIC_READ is the start value and the two
  // others replace it.
  const int access = mode.access & (_O_RDONLY | _O_WRONLY | _O_RDWR);
  DWORD desired = GENERIC_READ;
  if (access == _O_WRONLY) desired = GENERIC_WRITE;
  if (access == _O_RDWR) desired = GENERIC_READ | GENERIC_WRITE;
  const RegularHandle opened = OpenRegularHandle(path, mode.create, desired);
  if (opened.refusal != FileRefusal::kNone) {
    return {-1, opened.refusal, opened.error != 0 ? ErrnoFor(opened.error) : 0};
  }
  // Once this succeeds the descriptor owns the handle, and closing the descriptor closes both; on
  // failure the handle is still ours, hence the CloseHandle below.
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(opened.handle), access | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(opened.handle);
    return {-1, FileRefusal::kSystem, EMFILE};
  }
  return {fd, FileRefusal::kNone, 0};
}

RegularFileRead ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                std::vector<uint8_t>& bytes) {
  bytes.clear();
  const RegularHandle opened = OpenRegularHandle(path, false, GENERIC_READ);
  if (opened.refusal != FileRefusal::kNone) {
    return {opened.refusal, opened.error != 0 ? ErrnoFor(opened.error) : 0};
  }
  std::array<uint8_t, 4096> chunk{};
  RegularFileRead result;
  for (;;) {
    DWORD got = 0;
    if (ReadFile(opened.handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) ==
        0) {
      result = {FileRefusal::kSystem, ErrnoFor(GetLastError())};
      break;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    // Checked after the append, so a file of exactly max_bytes passes. With a limit of 5000, reads
    // of 4096 and 904 are kept, one more byte gives kTooLarge, and the vector never holds more
    // than a chunk past the limit.
    if (bytes.size() > max_bytes) {
      result = {FileRefusal::kTooLarge, 0};
      break;
    }
  }
  CloseHandle(opened.handle);
  if (result.refusal != FileRefusal::kNone) bytes.clear();
  return result;
}

}  // namespace gfx::detail
