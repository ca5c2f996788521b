// The file object over POSIX descriptors, with the pending status and the fault
// seam that tests use to fail or shorten the k-th operation.
#include "gfx/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "gfx/testing.h"
#include "program/platform_reset.h"
#include "services/directory_lock.h"
#include "services/file_faults.h"
#include "services/regular_file.h"

namespace gfx {
namespace {

uint16_t g_status = kIoOk;
uint32_t g_op_count = 0;
std::vector<testing::FileFault> g_faults;

// Descriptors opened here, with the File that owns each. An operation trusts
// file.fd only when it is listed for that very File, so a descriptor closed by
// ResetFiles (or a stale copy of a File) never reaches a reused number.
std::vector<std::pair<int, const File*>> g_open;

void Fail(uint16_t status) { g_status = status; }

// Counts one operation and returns the fault injected for it, if any.
std::optional<testing::FileFault> NextOperation() {
  const uint32_t index = g_op_count++;
  for (const testing::FileFault& fault : g_faults) {
    if (fault.op_index == index) return fault;
  }
  return std::nullopt;
}

bool IsOpen(const File& file) {
  if (file.fd < 0) return false;
  for (const auto& [fd, owner] : g_open) {
    if (fd == file.fd && owner == &file) return true;
  }
  return false;
}

void Untrack(int fd) {
  for (auto it = g_open.begin(); it != g_open.end(); ++it) {
    if (it->first == fd) {
      g_open.erase(it);
      return;
    }
  }
}

// Releases the descriptor; returns the errno of a failed close, 0 on success.
// close() is not retried on EINTR: Linux has released the descriptor already.
int CloseDescriptor(File& file) {
  const int fd = file.fd;
  file.fd = -1;
  Untrack(fd);
  return ::close(fd) == 0 ? 0 : errno;
}

// A File whose fd is not ours (closed by a reset, or copied) is simply closed.
void DropIfOpen(File& file) {
  if (IsOpen(file)) {
    CloseDescriptor(file);
  } else {
    file.fd = -1;
  }
}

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

// Checks the bound name before a call that needs it; sets the status when unusable.
bool NameUsable(const File& file) {
  if (file.name_ok) return true;
  Fail(file.name.empty() ? kIoNotAssigned : kIoPathNotFound);
  return false;
}

// An interrupted call is retried, unless a break waits: then the program must
// get back to its key read instead of waiting on here.
bool Retry(int err) { return err == EINTR && !detail::BreakPending(); }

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

void Open(File& file, bool create, FileAccess access) {
  if (auto fault = NextOperation(); fault && fault->kind == testing::FaultKind::kFail) {
    Fail(fault->status);
    return;
  }
  DropIfOpen(file);
  if (!NameUsable(file)) return;
  IgnoreFileSizeSignal();
  const detail::RegularFileOpen opened =
      detail::OpenRegularFile(file.name, {AccessFlags(access, create), create});
  switch (opened.refusal) {
    case detail::FileRefusal::kNone:
      file.fd = opened.fd;
      g_open.emplace_back(opened.fd, &file);
      return;
    case detail::FileRefusal::kMissing:
      // With O_CREAT a missing entry can only be a directory on the way.
      Fail(create ? kIoPathNotFound : kIoFileNotFound);
      return;
    case detail::FileRefusal::kSystem:
      Fail(StatusForErrno(opened.error, create ? kIoDiskWrite : kIoDiskRead));
      return;
    case detail::FileRefusal::kNotRegular:
    case detail::FileRefusal::kTooLarge:
    default:
      Fail(kIoAccessDenied);
      return;
  }
}

// The count a transfer may move under an injected fault; nullopt when it must fail.
std::optional<uint16_t> TransferLimit(uint16_t n) {
  const auto fault = NextOperation();
  if (!fault) return n;
  if (fault->kind == testing::FaultKind::kFail) {
    Fail(fault->status);
    return std::nullopt;
  }
  return fault->bytes < n ? fault->bytes : n;
}

}  // namespace

void Assign(File& file, std::string_view name) {
  // Rebinding an open file would lose its descriptor.
  DropIfOpen(file);
  file.name.assign(name);
  // A name with a NUL byte would open a shorter name, just as a cut one would.
  file.name_ok = name.size() <= kMaxFileName && name.find('\0') == std::string_view::npos;
}

void Rewrite(File& file, FileAccess access) { Open(file, true, access); }

void Reset(File& file, FileAccess access) { Open(file, false, access); }

void BlockWrite(File& file, const void* data, uint16_t n, uint16_t& moved) {
  moved = 0;
  const auto limit = TransferLimit(n);
  if (!limit) return;
  if (!IsOpen(file)) {
    Fail(kIoNotOpen);
    return;
  }
  const auto* bytes = static_cast<const std::byte*>(data);
  std::size_t done = 0;
  while (done < *limit) {
    const ssize_t r = ::write(file.fd, bytes + done, *limit - done);
    if (r > 0) {
      done += static_cast<std::size_t>(r);
    } else if (r < 0 && Retry(errno)) {
      continue;
    } else {
      // Bytes already written make this a short write, which reports no status.
      if (done == 0) Fail(StatusForErrno(r < 0 ? errno : EIO, kIoDiskWrite));
      break;
    }
  }
  moved = static_cast<uint16_t>(done);
}

void BlockRead(File& file, void* data, uint16_t n, uint16_t& moved) {
  moved = 0;
  const auto limit = TransferLimit(n);
  if (!limit) return;
  if (!IsOpen(file)) {
    Fail(kIoNotOpen);
    return;
  }
  auto* bytes = static_cast<std::byte*>(data);
  std::size_t done = 0;
  while (done < *limit) {
    const ssize_t r = ::read(file.fd, bytes + done, *limit - done);
    if (r > 0) {
      done += static_cast<std::size_t>(r);
    } else if (r == 0) {
      break;  // end of file: fewer bytes, no status
    } else if (!Retry(errno)) {
      Fail(StatusForErrno(errno, kIoDiskRead));
      break;
    }
  }
  moved = static_cast<uint16_t>(done);
}

void Close(File& file) {
  const auto fault = NextOperation();
  const bool fail = fault && fault->kind == testing::FaultKind::kFail;
  if (!IsOpen(file)) {
    file.fd = -1;
    Fail(fail ? fault->status : uint16_t{kIoNotOpen});
    return;
  }
  // A failing close still releases the descriptor, as a real one does.
  const int err = CloseDescriptor(file);
  if (fail) {
    Fail(fault->status);
  } else if (err != 0) {
    Fail(StatusForErrno(err, kIoDiskWrite));
  }
}

void Erase(File& file) {
  if (auto fault = NextOperation(); fault && fault->kind == testing::FaultKind::kFail) {
    Fail(fault->status);
    return;
  }
  if (!NameUsable(file)) return;
  if (::unlink(file.name.c_str()) != 0) Fail(StatusForErrno(errno, kIoDiskWrite));
}

uint16_t IOResult() { return std::exchange(g_status, kIoOk); }

namespace detail {

void ArmFileFault(const testing::FileFault& fault) { g_faults.push_back(fault); }

void DisarmFileFaults() {
  g_faults.clear();
  g_op_count = 0;
}

uint32_t FileOperations() { return g_op_count; }

int OpenFiles() { return static_cast<int>(g_open.size()); }

}  // namespace detail

namespace detail {

void ResetFiles() {
  for (const auto& entry : g_open) ::close(entry.first);
  g_open.clear();
  g_status = kIoOk;
  DisarmFileFaults();
  ReleaseDirectoryLocks();
}

}  // namespace detail
}  // namespace gfx
