// The file object at a name that a hostile directory controls: links, FIFOs,
// devices, sockets and directories are refused without being followed, waited
// on or changed; permissions, the file size limit and directory locks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "gfx/testing.h"
#include "hostile_names.h"

namespace {

namespace fs = std::filesystem;
using regionfx_test::Hostile;

// A temp root holding the directory the file object works in and one outside it.
class HostileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::ResetPlatform();
    // mkdtemp replaces the X's inside the buffer it is given, so the pattern must be a writable
    // string, and root_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "gfx_hostile_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "dir");
    fs::create_directory(root_ / "outside");
  }
  void TearDown() override {
    // The reset comes before the removal because it gives back any directory lock the test still
    // holds.
    gfx::testing::ResetPlatform();
    fs::remove_all(root_);
  }

  // Nothing exists at this name after SetUp; each test decides what it puts there, if anything.
  std::string Name() const { return (root_ / "dir" / "QAV00007.IMG").string(); }
  std::string Outside() const { return (root_ / "outside").string(); }

  fs::path root_;
  gfx::File file_;
};

class HostileNameTest : public HostileFileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileNameTest, EveryOpenIsRefusedAndNothingChanges) {
  if (!regionfx_test::MakeHostile(GetParam(), Name(), Outside()))
    GTEST_SKIP() << "cannot be made here";
  // The record is taken after the hostile entry is made and covers the whole root, so a change to
  // something a link points at in "outside" shows as well as one in "dir".
  const auto before = regionfx_test::RecordTree(root_.string());
  gfx::Assign(file_, Name());

  struct Open {
    const char* what;
    bool create;
    gfx::FileAccess access;
  };
  const Open opens[] = {
      {"Rewrite", true, gfx::FileAccess::kReadWrite},
      {"Rewrite for writing", true, gfx::FileAccess::kWrite},
      {"Reset", false, gfx::FileAccess::kReadWrite},
      {"Reset for reading", false, gfx::FileAccess::kRead},
  };
  for (const Open& open : opens) {
    SCOPED_TRACE(open.what);
    open.create ? gfx::Rewrite(file_, open.access) : gfx::Reset(file_, open.access);
    // A second name of a regular file may be read; it is only never written.
    if (GetParam() == Hostile::kHardLink && !open.create) {
      EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
      EXPECT_EQ(gfx::testing::OpenFileCount(), 1);
      gfx::Close(file_);
      continue;
    }
    // Only a failure is asked for, not one particular code. The fetch also clears the status, so
    // the kIoNotOpen below can come only from the write.
    EXPECT_NE(gfx::IOResult(), gfx::kIoOk);
    EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
    // Starts at a value other than 0, so that the check proves the refused write stored the count
    // itself.
    uint16_t moved = 9;
    gfx::BlockWrite(file_, "x", 1, moved);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
  }
  EXPECT_EQ(regionfx_test::TreeDifference(before, regionfx_test::RecordTree(root_.string())), "");
}

INSTANTIATE_TEST_SUITE_P(File, HostileNameTest, ::testing::ValuesIn(regionfx_test::AllHostile()),
                         [](const auto& info) { return regionfx_test::CaseName(info.param); });

TEST_F(HostileFileTest, AReadOnlyFileOpensForReadingOnly) {
  std::ofstream(Name()) << "image";
  fs::permissions(Name(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // mkdtemp makes a directory that its owner alone may enter. Search permission for others on both
  // levels lets another user reach the file by name, so the refusals below come from the file's
  // own mode.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(root_ / "dir", fs::perms::owner_all | fs::perms::others_exec);
  // Permission bits do not hold back a superuser, so the opens run under this guard. As a local it
  // is gone before TearDown has to remove the tree.
  regionfx_test::AsUnprivileged nobody;
  gfx::Assign(file_, Name());

  gfx::Reset(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoAccessDenied) << "reading and writing";
  gfx::Rewrite(file_, gfx::FileAccess::kWrite);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoAccessDenied);

  gfx::Reset(file_, gfx::FileAccess::kRead);
  std::array<char, 8> buf{};
  uint16_t moved = 0;
  gfx::BlockRead(file_, buf.data(), 8, moved);
  EXPECT_EQ(std::string(buf.data(), moved), "image");
  // moved still holds 5 from the read, so the 0 checked next has to come from this call.
  gfx::BlockWrite(file_, "x", 1, moved);
  EXPECT_EQ(moved, 0) << "opened for reading only";
  gfx::Close(file_);
  // Fetched only after the Close: a successful operation leaves a pending status alone, so the
  // refused write still shows here.
  EXPECT_NE(gfx::IOResult(), gfx::kIoOk);
  EXPECT_EQ(fs::file_size(Name()), 5u);
}

TEST_F(HostileFileTest, AWriteOnlyRewriteEmptiesAndCannotRead) {
  std::ofstream(Name()) << "older image";
  gfx::Assign(file_, Name());
  gfx::Rewrite(file_, gfx::FileAccess::kWrite);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
  // The 11 old bytes are gone as soon as the file is opened, before anything is written.
  EXPECT_EQ(fs::file_size(Name()), 0u);
  uint16_t moved = 0;
  gfx::BlockWrite(file_, "new", 3, moved);
  EXPECT_EQ(moved, 3);
  char c = 0;
  gfx::BlockRead(file_, &c, 1, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_NE(gfx::IOResult(), gfx::kIoOk);
  gfx::Close(file_);
  EXPECT_EQ(fs::file_size(Name()), 3u);
}

TEST_F(HostileFileTest, AWriteBeyondTheFileSizeLimitFailsLikeAFullDisk) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary process
  // raise the soft one again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  gfx::Assign(file_, Name());
  gfx::Rewrite(file_);
  const std::vector<uint8_t> data(1500, 0xAB);
  uint16_t moved = 0;
  // Without SIGXFSZ ignored this process would end here.
  gfx::BlockWrite(file_, data.data(), 1500, moved);
  const uint16_t first_status = gfx::IOResult();
  // Copied because the second write reuses moved. The first write gets 1000 of its 1500 bytes out;
  // the second starts at offset 1000 with no room left, moves 0 and reports the full disk.
  const uint16_t first = moved;
  gfx::BlockWrite(file_, data.data(), 100, moved);
  const uint16_t second_status = gfx::IOResult();
  gfx::Close(file_);
  // The limit holds for the whole process, so the results wait in locals and are checked only when
  // the old limit is back and no longer touches what the checks may write.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

  EXPECT_EQ(first, 1000) << "short up to the limit";
  EXPECT_EQ(first_status, gfx::kIoOk) << "a short write sets no status";
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(second_status, gfx::kIoDiskFull);
}

// Runs fn in a child process with a platform of its own, as another program
// would have, and returns its exit code.
template <typename Fn>
int InChild(Fn fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    // fork copies the parent's platform state, which the child has to drop to count as a stranger.
    // This must not release the parent's lock: the first child below still expects to be refused
    // after it.
    gfx::testing::ResetPlatform();
    // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent, and keeps it from returning into the test runner.
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can equal, so a crash is never taken
  // for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HostileFileTest, ADirectoryLockHasOneOwnerUntilItsPlatformIsReset) {
  const std::string dir = (root_ / "dir").string();
  gfx::LockHolder holder;
  ASSERT_EQ(gfx::LockDirectory(dir, holder), gfx::LockResult::kHeld);
  // The same directory spelled with a trailing slash must count as the same lock, and asking again
  // for one's own lock succeeds.
  EXPECT_EQ(gfx::LockDirectory(dir + "/", holder), gfx::LockResult::kHeld) << "already ours";
  EXPECT_TRUE(fs::is_empty(dir)) << "no lock file";

  // Read before the fork, since getpid inside the child would give the child's own number.
  const pid_t me = getpid();
  std::string my_name;
  std::getline(std::ifstream("/proc/self/comm"), my_name);
  EXPECT_EQ(InChild([&] {
              gfx::LockHolder other;
              const bool refused = gfx::LockDirectory(dir, other) == gfx::LockResult::kInUse;
              // A failed expectation in the child would not reach the parent's results, so all the
              // conditions are folded into the exit code.
              return refused && other.pid == me && other.name == my_name ? 0 : 1;
            }),
            0)
      << "another process is refused at once and told who holds it";

  EXPECT_EQ(InChild([&] {
              gfx::LockHolder other;
              return gfx::LockDirectory(Outside(), other) == gfx::LockResult::kHeld ? 0 : 1;
            }),
            0)
      << "another directory is free";

  // holder is still in scope here, so what ends the lock is the platform's reset and not the life
  // of that object.
  gfx::testing::ResetPlatform();
  EXPECT_EQ(InChild([&] {
              gfx::LockHolder other;
              return gfx::LockDirectory(dir, other) == gfx::LockResult::kHeld ? 0 : 1;
            }),
            0)
      << "given back";
}

TEST_F(HostileFileTest, NoLockIsToBeHadOnAMissingDirectoryOrAFile) {
  gfx::LockHolder holder;
  EXPECT_EQ(gfx::LockDirectory((root_ / "missing").string(), holder),
            gfx::LockResult::kUnavailable);
  std::ofstream(Name()) << "x";
  EXPECT_EQ(gfx::LockDirectory(Name(), holder), gfx::LockResult::kUnavailable);
  // A refused lock is told by its return value alone: it leaves the I/O status unset and does not
  // count as a file operation.
  EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
}

}  // namespace
