// Files over POSIX descriptors, opened by the one rule of services/regular_file.h.
#include "services/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "console/keyboard.h"
#include "services/regular_file.h"

namespace gfx::detail {
namespace {

uint16_t StatusForErrno(int err, uint16_t fallback) {
  switch (err) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // over the file size limit: as good as a full disk
      return kIoDiskFull;
    default:
      return fallback;
  }
}

// An interrupted call is retried, unless a break waits: then the program must
// get back to its key read instead of waiting on here.
bool Retry(int err) { return err == EINTR && !BreakPending(); }

// With SIGXFSZ at its default, a write beyond `ulimit -f` kills the process;
// ignored, the write fails with EFBIG. A handler someone installed stays.
void IgnoreFileSizeSignal() {
  static bool done = false;
  if (std::exchange(done, true)) return;
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
      current.sa_handler == SIG_DFL) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
}

int AccessFlags(FileAccess access, bool create) {
  switch (access) {
    case FileAccess::kRead:
      return create ? O_RDWR : O_RDONLY;
    case FileAccess::kWrite:
      return O_WRONLY;
    case FileAccess::kReadWrite:
    default:
      return O_RDWR;
  }
}

}  // namespace

int OpenForFileObject(const std::string& name, bool create, FileAccess access, uint16_t& status) {
  IgnoreFileSizeSignal();
  const RegularFileOpen opened = OpenRegularFile(name, {AccessFlags(access, create), create});
  switch (opened.refusal) {
    case FileRefusal::kNone:
      return opened.fd;
    case FileRefusal::kMissing:
      // With O_CREAT a missing entry can only be a directory on the way.
      status = create ? kIoPathNotFound : kIoFileNotFound;
      return -1;
    case FileRefusal::kSystem:
      status = StatusForErrno(opened.error, create ? kIoDiskWrite : kIoDiskRead);
      return -1;
    case FileRefusal::kNotRegular:
    case FileRefusal::kTooLarge:
    default:
      status = kIoAccessDenied;
      return -1;
  }
}

std::size_t WriteSome(int fd, const void* data, std::size_t n, uint16_t& status) {
  for (;;) {
    const ssize_t r = ::write(fd, data, n);
    if (r > 0) return static_cast<std::size_t>(r);
    if (r < 0 && Retry(errno)) continue;
    status = StatusForErrno(r < 0 ? errno : EIO, kIoDiskWrite);
    return 0;
  }
}

std::size_t ReadSome(int fd, void* data, std::size_t n, uint16_t& status) {
  for (;;) {
    const ssize_t r = ::read(fd, data, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (Retry(errno)) continue;
    status = StatusForErrno(errno, kIoDiskRead);
    return 0;
  }
}

// close() is not retried on EINTR: Linux has released the descriptor already.
uint16_t CloseFile(int fd) {
  return ::close(fd) == 0 ? uint16_t{kIoOk} : StatusForErrno(errno, kIoDiskWrite);
}

// unlink, not remove: a directory of the name stays.
uint16_t EraseFile(const std::string& name) {
  return ::unlink(name.c_str()) == 0 ? uint16_t{kIoOk} : StatusForErrno(errno, kIoDiskWrite);
}

}  // namespace gfx::detail
