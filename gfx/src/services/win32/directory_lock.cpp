// Directory locks on Win32: the directory itself, named by its volume and file
// index, as a named mutex that the system releases when the process ends, so no
// file appears beside the ones the directory is for and a read-only directory
// locks as well as a writable one. Windows has no byte-range lock on a
// directory handle, and a lock file would be a stray file in a swap directory.
#include "services/directory_lock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "services/win32/wide_name.h"

namespace gfx {
namespace {

struct HeldLock {
  DWORD volume;
  ULONGLONG index;
  HANDLE directory;  // kept open: the directory cannot be removed under the lock
  HANDLE mutex;
};

std::vector<HeldLock> g_held;

bool Holding(DWORD volume, ULONGLONG index) {
  return std::any_of(g_held.begin(), g_held.end(), [&](const HeldLock& lock) {
    return lock.volume == volume && lock.index == index;
  });
}

HANDLE OpenMutexFor(DWORD volume, ULONGLONG index) {
  wchar_t name[96];
  for (const wchar_t* scope : {L"Global", L"Local"}) {
    std::swprintf(name, sizeof name / sizeof name[0], L"%ls\\regionfx-directory-%08lx-%016llx",
                  scope, static_cast<unsigned long>(volume), index);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex != nullptr) return mutex;
  }
  return nullptr;
}

}  // namespace

LockResult LockDirectory(std::string_view dir, LockHolder& holder) {
  holder = LockHolder{};
  const auto name = detail::WideName(dir.empty() ? std::string_view(".") : dir);
  if (!name || name->empty() || detail::IsDeviceName(*name)) return LockResult::kUnavailable;
  HANDLE directory =
      CreateFileW(name->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return LockResult::kUnavailable;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(directory, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(directory);
    return LockResult::kUnavailable;
  }
  const DWORD volume = info.dwVolumeSerialNumber;
  const ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  if (Holding(volume, index)) {
    CloseHandle(directory);
    return LockResult::kHeld;
  }
  HANDLE mutex = OpenMutexFor(volume, index);
  if (mutex == nullptr) {
    CloseHandle(directory);
    return LockResult::kUnavailable;
  }
  const DWORD waited = WaitForSingleObject(mutex, 0);
  // An abandoned mutex belonged to a process that ended: the lock is ours now.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    g_held.push_back({volume, index, directory, mutex});
    return LockResult::kHeld;
  }
  CloseHandle(mutex);
  CloseHandle(directory);
  return waited == WAIT_TIMEOUT ? LockResult::kInUse : LockResult::kUnavailable;
}

namespace detail {

void ReleaseDirectoryLocks() {
  for (const HeldLock& lock : g_held) {
    ReleaseMutex(lock.mutex);
    CloseHandle(lock.mutex);
    CloseHandle(lock.directory);
  }
  g_held.clear();
}

}  // namespace detail
}  // namespace gfx
