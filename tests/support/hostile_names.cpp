/*
 * Puts unusual file system objects at a chosen name, and records directory trees as text so that a
 * test can tell whether something in them changed. MakeHostile creates the object and the file
 * outside that links refer to; RecordTree, called before and after the code under test, gives two
 * maps for TreeDifference to compare. AsUnprivileged stands apart from these: it switches the
 * effective ids of a root process to nobody for the length of a scope.
 */
#include "hostile_names.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace regionfx_test {
namespace fs = std::filesystem;

// Kept by hand: a new enumerator needs an entry here as well as a case in Describe, CaseName and
// MakeHostile.
const std::vector<Hostile>& AllHostile() {
  static const std::vector<Hostile> all = {
      Hostile::kLinkToOutsideFile, Hostile::kDanglingLink,  Hostile::kLinkLoop,  Hostile::kFifo,
      Hostile::kLinkToDevZero,     Hostile::kLinkToDevFull, Hostile::kDirectory, Hostile::kSocket,
      Hostile::kHardLink,          Hostile::kDeviceNode,
  };
  return all;
}

std::string Describe(Hostile kind) {
  switch (kind) {
    case Hostile::kLinkToOutsideFile:
      return "a symbolic link to a file outside";
    case Hostile::kDanglingLink:
      return "a dangling symbolic link to a name outside";
    case Hostile::kLinkLoop:
      return "a symbolic link loop";
    case Hostile::kFifo:
      return "a FIFO";
    case Hostile::kLinkToDevZero:
      return "a symbolic link to /dev/zero";
    case Hostile::kLinkToDevFull:
      return "a symbolic link to /dev/full";
    case Hostile::kDirectory:
      return "a directory";
    case Hostile::kSocket:
      return "a Unix socket";
    case Hostile::kHardLink:
      return "a hard link to a file outside";
    case Hostile::kDeviceNode:
      return "a device node";
  }
  return "?";
}

std::string CaseName(Hostile kind) {
  switch (kind) {
    case Hostile::kLinkToOutsideFile:
      return "LinkToOutsideFile";
    case Hostile::kDanglingLink:
      return "DanglingLink";
    case Hostile::kLinkLoop:
      return "LinkLoop";
    case Hostile::kFifo:
      return "Fifo";
    case Hostile::kLinkToDevZero:
      return "LinkToDevZero";
    case Hostile::kLinkToDevFull:
      return "LinkToDevFull";
    case Hostile::kDirectory:
      return "Directory";
    case Hostile::kSocket:
      return "Socket";
    case Hostile::kHardLink:
      return "HardLink";
    case Hostile::kDeviceNode:
      return "DeviceNode";
  }
  return "Unknown";
}

bool MakeHostile(Hostile kind, const std::string& path, const std::string& outside) {
  const std::string precious = outside + "/precious.txt";
  // An existing file is left as it is, so several objects can share one outside directory.
  if (!fs::exists(precious)) std::ofstream(precious) << "keep me\n";
  switch (kind) {
    case Hostile::kLinkToOutsideFile:
      fs::create_symlink(precious, path);
      break;
    case Hostile::kDanglingLink:
      // This name is not created here. If a program creates a file through the link, created.txt
      // shows up in a later record of outside as "appeared".
      fs::create_symlink(outside + "/created.txt", path);
      break;
    case Hostile::kLinkLoop:
      // The target is the bare file name, which resolves in the link's own directory and so leads
      // back to the link.
      fs::create_symlink(fs::path(path).filename(), path);
      break;
    case Hostile::kFifo:
      if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
      break;
    case Hostile::kLinkToDevZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Hostile::kLinkToDevFull:
      fs::create_symlink("/dev/full", path);
      break;
    case Hostile::kDirectory:
      fs::create_directory(path);
      break;
    case Hostile::kSocket: {
      // The socket stays bound in the file system after its descriptor closes.
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // The comparison is >= because the terminating zero, copied below as the extra byte, must
      // fit too.
      if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long");
      std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      // If socket failed, fd is -1 and bind fails as well, so the one check below covers both. The
      // result is kept until the descriptor is closed, so that throwing does not leak it.
      const int r = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
      close(fd);
      if (r != 0) throw std::runtime_error("bind failed");
      break;
    }
    case Hostile::kHardLink:
      fs::create_hard_link(precious, path);
      break;
    case Hostile::kDeviceNode:
      // The one case that reports failure by returning false; the other kinds throw when the
      // object cannot be made.
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  }
  return true;
}

namespace {

// Walks by lstat only: a link, even a loop, is recorded, never followed.
void RecordEntries(const fs::path& root, const fs::path& dir, TreeRecord& record) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const fs::path& p = entry.path();
    struct stat st {};
    // An entry that cannot be examined is left out of the record, so it can appear as gone in a
    // comparison.
    if (lstat(p.c_str(), &st) != 0) continue;
    // st_mode holds the file type along with the permission bits: a regular file with mode 0644
    // gives "mode 33188 ".
    std::string what = "mode " + std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) {
      what += "link to " + fs::read_symlink(p).string();
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      what += "file " + std::string(std::istreambuf_iterator<char>(in), {});
    } else if (S_ISDIR(st.st_mode)) {
      what += "directory";
    } else {
      // Such entries are not opened: reading a FIFO without a writer would block.
      what += "special";
    }
    // Keys are relative to the starting root at every depth, and the map sorts them, so the order
    // in which the directory is listed does not matter.
    record[p.lexically_relative(root).string()] = what;
    if (S_ISDIR(st.st_mode)) RecordEntries(root, p, record);
  }
}

}  // namespace

TreeRecord RecordTree(const std::string& root) {
  TreeRecord record;
  RecordEntries(root, root, record);
  return record;
}

// The first pass finds entries that are gone or changed, the second those that are new. Equal
// records give an empty string.
std::string TreeDifference(const TreeRecord& before, const TreeRecord& after) {
  std::string out;
  for (const auto& [name, what] : before) {
    auto it = after.find(name);
    if (it == after.end()) {
      out += name + " is gone; ";
    } else if (it->second != what) {
      out += name + " changed; ";
    }
  }
  for (const auto& [name, what] : after) {
    if (before.count(name) == 0) out += name + " appeared; ";
  }
  return out;
}

}  // namespace regionfx_test

namespace regionfx_test {

AsUnprivileged::AsUnprivileged() {
  if (geteuid() != 0) return;
  // The group goes first: once the effective user is no longer root, the process may not switch
  // its group to nobody.
  if (setegid(kNobody) != 0 || seteuid(kNobody) != 0) throw std::runtime_error("seteuid failed");
}

AsUnprivileged::~AsUnprivileged() {
  // Back to root: the saved user id still is 0.
  if (getuid() != 0) return;
  // The reverse order of the constructor, since root has to be regained before the group can be
  // set. A destructor cannot usefully throw, and going on with the wrong ids would affect whatever
  // runs next, so failure aborts.
  if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
}

}  // namespace regionfx_test
