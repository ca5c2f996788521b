// The file object over the system's files (services/file_system.h), with the
// pending status and the fault seam that tests use to fail or shorten the k-th
// operation.
#include "gfx/file.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "console/attention.h"
#include "console/keyboard.h"
#include "gfx/testing.h"
#include "services/directory_lock.h"
#include "services/file_faults.h"
#include "services/file_reset.h"
#include "services/file_system.h"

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

// Releases the descriptor; returns the status of a failed close, 0 on success.
uint16_t CloseDescriptor(File& file) {
  const int fd = file.fd;
  file.fd = -1;
  Untrack(fd);
  return detail::CloseFile(fd);
}

// A File whose fd is not ours (closed by a reset, or copied) is simply closed.
void DropIfOpen(File& file) {
  if (IsOpen(file)) {
    CloseDescriptor(file);
  } else {
    file.fd = -1;
  }
}

// Checks the bound name before a call that needs it; sets the status when unusable.
bool NameUsable(const File& file) {
  if (file.name_ok) return true;
  Fail(file.name.empty() ? kIoNotAssigned : kIoPathNotFound);
  return false;
}

void Open(File& file, bool create, FileAccess access) {
  if (auto fault = NextOperation(); fault && fault->kind == testing::FaultKind::kFail) {
    Fail(fault->status);
    return;
  }
  DropIfOpen(file);
  if (!NameUsable(file)) return;
  uint16_t status = kIoOk;
  const int fd = detail::OpenForFileObject(file.name, create, access, status);
  if (fd < 0) {
    Fail(status);
    return;
  }
  file.fd = fd;
  g_open.emplace_back(fd, &file);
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
    uint16_t status = kIoOk;
    const std::size_t r = detail::WriteSome(file.fd, bytes + done, *limit - done, status);
    if (r == 0) {
      // Bytes already written make this a short write, which reports no status.
      if (done == 0) Fail(status != kIoOk ? status : uint16_t{kIoDiskWrite});
      break;
    }
    done += r;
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
    uint16_t status = kIoOk;
    const std::size_t r = detail::ReadSome(file.fd, bytes + done, *limit - done, status);
    if (r == 0) {
      // The end of the file gives fewer bytes and no status.
      if (status != kIoOk) Fail(status);
      break;
    }
    done += r;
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
  const uint16_t status = CloseDescriptor(file);
  if (fail) {
    Fail(fault->status);
  } else if (status != kIoOk) {
    Fail(status);
  }
}

void Erase(File& file) {
  if (auto fault = NextOperation(); fault && fault->kind == testing::FaultKind::kFail) {
    Fail(fault->status);
    return;
  }
  if (!NameUsable(file)) return;
  if (const uint16_t status = detail::EraseFile(file.name); status != kIoOk) Fail(status);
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
  for (const auto& entry : g_open) CloseFile(entry.first);
  g_open.clear();
  g_status = kIoOk;
  DisarmFileFaults();
  ReleaseDirectoryLocks();
}

}  // namespace detail
}  // namespace gfx
