// What a hostile directory can put at a file's name instead of a regular file of
// one's own, and a record of a directory tree to show that nothing in it changed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace regionfx_test {

enum class Hostile {
  kLinkToOutsideFile,  // a symbolic link to a file elsewhere that must stay as it is
  kDanglingLink,       // a link to a name elsewhere that does not exist (yet)
  kLinkLoop,           // a link to itself
  kFifo,               // a named pipe nobody else opens
  kLinkToDevZero,      // a link to /dev/zero, endless zeros
  kLinkToDevFull,      // a link to /dev/full, every write fails
  kDirectory,          // a directory
  kSocket,             // a bound Unix socket
  kHardLink,           // a second name of a file elsewhere
  kDeviceNode,         // the character device of /dev/zero itself (needs CAP_MKNOD)
};

const std::vector<Hostile>& AllHostile();
std::string Describe(Hostile kind);
// A name for test cases: letters and digits only.
std::string CaseName(Hostile kind);

// Puts kind at path; false when this machine does not let the test make it (a
// device node without CAP_MKNOD). The links point into outside, a directory
// that exists, where "precious.txt" is made (if missing) for them to point at.
bool MakeHostile(Hostile kind, const std::string& path, const std::string& outside);

// Every entry under root, with its type, its link target or its bytes and its
// mode; two records compare equal exactly when nothing changed.
using TreeRecord = std::map<std::string, std::string>;
TreeRecord RecordTree(const std::string& root);
// The entries that differ between two records, for a failure message.
std::string TreeDifference(const TreeRecord& before, const TreeRecord& after);

}  // namespace regionfx_test

namespace regionfx_test {

// Permission bits mean nothing to root, so a test of them runs its file calls
// as nobody while this lives (the effective ids only; they come back after).
// Without root it changes nothing. The directories on the way must let nobody
// through.
class AsUnprivileged {
 public:
  AsUnprivileged();
  ~AsUnprivileged();
  AsUnprivileged(const AsUnprivileged&) = delete;
  AsUnprivileged& operator=(const AsUnprivileged&) = delete;
};

// The user and group ids AsUnprivileged takes.
inline constexpr unsigned kNobody = 65534;

}  // namespace regionfx_test
