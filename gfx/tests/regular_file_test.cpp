// The rule every file opened by name follows: a regular file or nothing, with
// the reason, and nothing changed at a refused name.
#include "services/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_names.h"

namespace {

namespace fs = std::filesystem;
using gfx::detail::FileRefusal;
using regionfx_test::Hostile;

class RegularFileTest : public ::testing::Test {
 protected:
  // Each test gets its own directory with two siblings: "dir" holds the name under test, and
  // "outside" gives a hostile name somewhere else to lead. Name() itself is left absent, so each
  // test decides what stands there.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gfx_regular_XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable buffer, and root_
    // can be set only after it returns.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "dir");
    fs::create_directory(root_ / "outside");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Name() const { return (root_ / "dir" / "FILE.BIN").string(); }
  std::string Outside() const { return (root_ / "outside").string(); }

  fs::path root_;
};

class HostileRegularFile : public RegularFileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileRegularFile, IsRefusedAsNotRegularWithoutAnyChange) {
  if (!regionfx_test::MakeHostile(GetParam(), Name(), Outside()))
    GTEST_SKIP() << "cannot be made here";
  // Taken once the hostile name exists but before the first open. It starts at root_, so a change
  // made through the name in "outside" counts too.
  const auto before = regionfx_test::RecordTree(root_.string());
  // A hard link is itself a regular file, so reading it succeeds; only opening with create set,
  // which would empty the file its other name shares, is refused.
  const bool second_name = GetParam() == Hostile::kHardLink;
  for (const bool create : {false, true}) {
    SCOPED_TRACE(create ? "creating" : "reading");
    const auto opened = gfx::detail::OpenRegularFile(Name(), {create ? O_RDWR : O_RDONLY, create});
    if (second_name && !create) {
      EXPECT_GE(opened.fd, 0) << "a second name may be read";
      if (opened.fd >= 0) ::close(opened.fd);
      continue;
    }
    EXPECT_EQ(opened.fd, -1);
    EXPECT_EQ(opened.refusal, FileRefusal::kNotRegular);
  }
  // Starts non-empty so that a refusal has to clear the caller's buffer to pass.
  std::vector<uint8_t> bytes{1, 2, 3};
  const auto read = gfx::detail::ReadRegularFile(Name(), 1000, bytes);
  EXPECT_EQ(read.refusal, second_name ? FileRefusal::kNone : FileRefusal::kNotRegular);
  EXPECT_EQ(bytes.empty(), !second_name);
  EXPECT_EQ(regionfx_test::TreeDifference(before, regionfx_test::RecordTree(root_.string())), "");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileRegularFile,
                         ::testing::ValuesIn(regionfx_test::AllHostile()),
                         [](const auto& info) { return regionfx_test::CaseName(info.param); });

TEST_F(RegularFileTest, ReadsWholeFilesUpToTheLimitAndSaysWhyItRefused) {
  // The temporary stream closes at the end of this statement, so all 5000 bytes are in the file
  // before the first read.
  std::ofstream(Name(), std::ios::binary) << std::string(5000, 'x');
  struct Case {
    std::string path;
    std::size_t limit;
    FileRefusal refusal;
    std::size_t size;
  };
  // The limit is inclusive: 5000 bytes pass at 5000 and fail at 4999, and 0 does not mean
  // unlimited. The path with an embedded NUL would, if cut there as a C string, name the existing
  // file and succeed.
  const Case cases[] = {
      {Name(), 5000, FileRefusal::kNone, 5000},
      {Name(), 4999, FileRefusal::kTooLarge, 0},
      {Name(), 0, FileRefusal::kTooLarge, 0},
      {(root_ / "dir" / "missing").string(), 100, FileRefusal::kMissing, 0},
      {(root_ / "nodir" / "x").string(), 100, FileRefusal::kMissing, 0},
      {Name() + "/below", 100, FileRefusal::kSystem, 0},  // a file on the way
      {Name() + std::string(1, '\0') + "x", 100, FileRefusal::kSystem, 0},
      {"", 100, FileRefusal::kMissing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
    // Seven stale bytes tell replacing from appending: a good read must leave 5000, not 5007, and
    // a refusal 0.
    std::vector<uint8_t> bytes(7, 1);
    EXPECT_EQ(gfx::detail::ReadRegularFile(c.path, c.limit, bytes).refusal, c.refusal);
    EXPECT_EQ(bytes.size(), c.size);
  }
}

TEST_F(RegularFileTest, CreatingMakesOrEmptiesARegularFileOnly) {
  auto made = gfx::detail::OpenRegularFile(Name(), {O_WRONLY, true});
  ASSERT_GE(made.fd, 0);
  ASSERT_EQ(::write(made.fd, "abc", 3), 3);
  ::close(made.fd);
  EXPECT_EQ(fs::file_size(Name()), 3u);
  // No O_TRUNC is passed, so the drop from 3 bytes to 0 comes from the create flag alone.
  auto again = gfx::detail::OpenRegularFile(Name(), {O_RDWR, true});
  ASSERT_GE(again.fd, 0);
  EXPECT_EQ(fs::file_size(Name()), 0u);
  // Given back blocking: a read at the end returns 0 at once instead of EAGAIN.
  EXPECT_EQ(::fcntl(again.fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(again.fd);
}

}  // namespace
