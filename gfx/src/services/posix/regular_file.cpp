/*
 * Opens a POSIX path under two checks, one on the name and one on the descriptor, and empties an
 * existing file only after both have passed. ReadRegularFile goes through the same open and then
 * drains the descriptor in chunks up to a limit. A refusal after the open closes the descriptor
 * first, so the caller owns one only when the refusal is kNone.
 */
#include "services/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/keyboard.h"

namespace gfx::detail {
namespace {

bool Retry(int err) { return err == EINTR && !BreakPending(); }

// A second name of a file may be read; writing through it would reach the others.
bool Acceptable(const struct stat& st, bool create) {
  // A link count of 0 passes as well: the name was removed after the open.
  return S_ISREG(st.st_mode) && (!create || st.st_nlink <= 1);
}

RegularFileOpen Refused(FileRefusal why, int err) { return {-1, why, err}; }

RegularFileOpen RefusedByErrno(int err) {
  return Refused(err == ENOENT ? FileRefusal::kMissing : FileRefusal::kSystem, err);
}

}  // namespace

RegularFileOpen OpenRegularFile(const std::string& path, RegularFileMode mode) {
  if (path.find('\0') != std::string::npos) return Refused(FileRefusal::kSystem, EINVAL);
  const char* name = path.c_str();
  struct stat st {};
  // A failing lstat refuses nothing: with create a missing name is normal, and otherwise the open
  // reports the errno.
  if (::lstat(name, &st) == 0 && !Acceptable(st, mode.create)) {
    return Refused(FileRefusal::kNotRegular, 0);
  }
  // O_TRUNC is left out because it would empty the file before fstat has checked it.
  const int flags =
      mode.access | (mode.create ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(name, flags, 0666);
  } while (fd < 0 && Retry(errno));
  if (fd < 0) return RefusedByErrno(errno);
  if (::fstat(fd, &st) != 0 || !Acceptable(st, mode.create)) {
    ::close(fd);
    return Refused(FileRefusal::kNotRegular, 0);
  }
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0 ||
      (mode.create && st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    return Refused(FileRefusal::kSystem, err);
  }
  return {fd, FileRefusal::kNone, 0};
}

RegularFileRead ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                std::vector<uint8_t>& bytes) {
  bytes.clear();
  const RegularFileOpen opened = OpenRegularFile(path);
  if (opened.fd < 0) return {opened.refusal, opened.error};
  RegularFileRead result;
  std::array<uint8_t, 4096> chunk{};
  for (;;) {
    const ssize_t got = ::read(opened.fd, chunk.data(), chunk.size());
    if (got > 0) {
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
      // Exactly max_bytes passes. With a limit of 10000 and full chunks, the sizes run 4096, 8192,
      // 12288, and the third is refused.
      if (bytes.size() > max_bytes) {
        result = {FileRefusal::kTooLarge, 0};
        break;
      }
    } else if (got == 0) {
      break;
    } else if (!Retry(errno)) {
      result = {FileRefusal::kSystem, errno};
      break;
    }
  }
  ::close(opened.fd);
  if (result.refusal != FileRefusal::kNone) bytes.clear();
  return result;
}

}  // namespace gfx::detail
