// Advisory locks on whole directories: flock on the directory itself, so that
// no file appears beside the ones the directory is for, and a read-only
// directory can be locked as well as a writable one.
#include "services/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "gfx/file.h"

namespace gfx {
namespace {

struct HeldLock {
  dev_t dev;
  ino_t ino;
  int fd;
};

std::vector<HeldLock> g_held;

bool Holding(dev_t dev, ino_t ino) {
  for (const HeldLock& lock : g_held) {
    if (lock.dev == dev && lock.ino == ino) return true;
  }
  return false;
}

// The process that holds the flock on (dev, ino), from the kernel's list of
// locks: lines such as "3: FLOCK  ADVISORY  WRITE 4711 08:01:131090 0 EOF".
LockHolder FindHolder(dev_t dev, ino_t ino) {
  LockHolder holder;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    char kind[16] = {};
    int pid = 0;
    unsigned int major_id = 0;
    unsigned int minor_id = 0;
    unsigned long inode = 0;  // NOLINT(google-runtime-int): the format's own type
    // Blocked waiters ("3: -> FLOCK ...") fail the match on their arrow.
    if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %d %x:%x:%lu", kind, &pid, &major_id,
                    &minor_id, &inode) != 5) {
      continue;
    }
    if (std::string_view(kind) == "FLOCK" && major_id == major(dev) && minor_id == minor(dev) &&
        inode == ino && pid > 0) {
      holder.pid = pid;
      break;
    }
  }
  if (holder.pid > 0) {
    std::ifstream comm("/proc/" + std::to_string(holder.pid) + "/comm");
    std::getline(comm, holder.name);
  }
  return holder;
}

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
}

namespace detail {

void ReleaseDirectoryLocks() {
  for (const HeldLock& lock : g_held) ::close(lock.fd);
  g_held.clear();
}

}  // namespace detail
}  // namespace gfx
