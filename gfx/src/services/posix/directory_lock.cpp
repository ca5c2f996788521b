// Advisory locks on whole directories: flock on the directory itself, so that
// no file appears beside the ones the directory is for, and a read-only
// directory can be locked as well as a writable one.
#include "services/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/keyboard.h"
#include "gfx/file.h"
#ifdef __EMSCRIPTEN__
#include "services/page_lock.h"
#endif

namespace gfx {
namespace {

struct HeldLock {
  dev_t dev;
  ino_t ino;
  int fd;
};

std::vector<HeldLock> g_held;

bool Holding(dev_t dev, ino_t ino) {
  // Not std::ranges: the browser build's standard library lacks its algorithms.
  return std::any_of(g_held.begin(), g_held.end(),
                     [&](const HeldLock& lock) { return lock.dev == dev && lock.ino == ino; });
}

// A whole number in text, in the given base; nullopt unless all of it is one.
template <typename T>
std::optional<T> Number(std::string_view text, int base) {
  T value{};
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (err != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

#ifndef __EMSCRIPTEN__
// The process that holds the flock on (dev, ino), from the kernel's list of
// locks: lines such as "3: FLOCK  ADVISORY  WRITE 4711 08:01:131090 0 EOF".
LockHolder FindHolder(dev_t dev, ino_t ino) {
  LockHolder holder;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string index, kind, mode, access, pid, where;
    // Blocked waiters ("3: -> FLOCK ...") fail the match on their arrow.
    if (!(fields >> index >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    const std::size_t first = where.find(':');
    const std::size_t second = where.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string_view text(where);
    const auto major_id = Number<unsigned int>(text.substr(0, first), 16);
    const auto minor_id = Number<unsigned int>(text.substr(first + 1, second - first - 1), 16);
    const auto inode = Number<ino_t>(text.substr(second + 1), 10);
    const auto id = Number<int>(pid, 10);
    if (major_id == major(dev) && minor_id == minor(dev) && inode == ino && id && *id > 0) {
      holder.pid = *id;
      break;
    }
  }
  if (holder.pid > 0) {
    std::ifstream comm("/proc/" + std::to_string(holder.pid) + "/comm");
    std::getline(comm, holder.name);
  }
  return holder;
}

#endif

}  // namespace

LockResult LockDirectory(std::string_view dir, LockHolder& holder) {
  holder = LockHolder{};
  const std::string path(dir.empty() ? std::string_view(".") : dir);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return LockResult::kUnavailable;
  if (Holding(st.st_dev, st.st_ino)) return LockResult::kHeld;

  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !detail::BreakPending());
  if (fd < 0) return LockResult::kUnavailable;
  // The directory opened is the one locked, whatever the name meant a moment ago.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return LockResult::kUnavailable;
  }
  if (Holding(st.st_dev, st.st_ino)) {
    ::close(fd);
    return LockResult::kHeld;
  }
#ifdef __EMSCRIPTEN__
  // A page's file system has no locks between tabs: the browser's stand in.
  char* absolute = ::realpath(path.c_str(), nullptr);
  const LockResult in_page =
      absolute != nullptr ? detail::LockDirectoryInPage(absolute) : LockResult::kUnavailable;
  std::free(absolute);
  if (in_page == LockResult::kHeld) {
    g_held.push_back({st.st_dev, st.st_ino, fd});
  } else {
    ::close(fd);
  }
  return in_page;
#else
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR && !detail::BreakPending());
  if (r == 0) {
    g_held.push_back({st.st_dev, st.st_ino, fd});
    return LockResult::kHeld;
  }
  const int err = errno;
  ::close(fd);
  if (err != EWOULDBLOCK) return LockResult::kUnavailable;
  holder = FindHolder(st.st_dev, st.st_ino);
  return LockResult::kInUse;
#endif
}

namespace detail {

void ReleaseDirectoryLocks() {
  for (const HeldLock& lock : g_held) ::close(lock.fd);
  g_held.clear();
#ifdef __EMSCRIPTEN__
  ReleasePageLocks();
#endif
}

}  // namespace detail
}  // namespace gfx
