/*
 * Drives the file object through real files in a temporary directory and judges it by the status,
 * the count of bytes moved, the number of open files and what std::filesystem then finds on disk.
 * The status is shared by all file objects and is cleared when fetched, so the place of each
 * IOResult call decides which operation a check speaks about. Plain tests cover opening, transfer,
 * naming, erasing and stale objects. The fault tests run one fixed script of seven operations and
 * make chosen ones fail or fall short by their index, which works only while the script keeps its
 * order and the count starts at 0.
 */
#include "gfx/file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/testing.h"
#include "services/file_reset.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using gfx::testing::FaultKind;
using gfx::testing::FileFault;

// Gives each test a reset platform and an empty directory. TearDown resets again before it removes
// the directory, so files a test left open are closed first.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::ResetPlatform();
    dir_ = regionfx::test::MakeTempDir("gfx_file_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    gfx::testing::ResetPlatform();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }

  // Writes bytes to a fresh file through the file object; the status stays 0.
  void MakeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A local object leaves file_ untouched, but its create, write and close still count as three
    // operations. A test that injects faults by index has to allow for them.
    gfx::File f;
    gfx::Assign(f, path);
    gfx::Rewrite(f);
    uint16_t moved = 0;
    // The count is 16 bits wide, so 65535 bytes is the most this can write. A vector of 65536
    // would be cast to 0 and caught by the size check below.
    gfx::BlockWrite(f, bytes.data(), static_cast<uint16_t>(bytes.size()), moved);
    gfx::Close(f);
    ASSERT_EQ(moved, bytes.size());
    ASSERT_EQ(gfx::IOResult(), 0);
  }

  std::vector<uint8_t> Bytes(std::size_t n) {
    std::vector<uint8_t> v(n);
    // Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, any 256 bytes in a row all differ, so
    // data read from a wrong offset shows unless it is off by a multiple of 256.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
  }

  static uintmax_t SizeOf(const std::string& path) { return fs::file_size(path); }

  fs::path dir_;
  gfx::File file_;
};

TEST_F(FileTest, WrittenBytesReadBackAfterReopen) {
  const auto data = Bytes(1000);
  MakeFile(Path("a.img"), data);

  gfx::Assign(file_, Path("a.img"));
  gfx::Reset(file_);
  std::vector<uint8_t> back(1000);
  uint16_t moved = 0;
  gfx::BlockRead(file_, back.data(), 600, moved);
  EXPECT_EQ(moved, 600);
  // Continues at offset 600, where the first read stopped; a read that began again at 0 would make
  // the comparison of back with data fail.
  gfx::BlockRead(file_, back.data() + 600, 400, moved);
  EXPECT_EQ(moved, 400);
  gfx::Close(file_);
  EXPECT_EQ(back, data);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
}

TEST_F(FileTest, ResetStartsAtTheBeginningAndWritesOverInPlace) {
  MakeFile(Path("a.img"), Bytes(10));
  gfx::Assign(file_, Path("a.img"));
  gfx::Reset(file_);
  const uint8_t two[2] = {0xEE, 0xFF};
  uint16_t moved = 0;
  gfx::BlockWrite(file_, two, 2, moved);
  gfx::Close(file_);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_EQ(SizeOf(Path("a.img")), 10u);

  // The name stays bound after Close, so the object can be opened again without another Assign.
  gfx::Reset(file_);
  std::array<uint8_t, 3> head{};
  gfx::BlockRead(file_, head.data(), 3, moved);
  gfx::Close(file_);
  // Only the first two bytes were replaced; the third is still 17 from the original pattern.
  EXPECT_EQ(head, (std::array<uint8_t, 3>{0xEE, 0xFF, Bytes(10)[2]}));
}

TEST_F(FileTest, RewriteEmptiesAnExistingFile) {
  MakeFile(Path("a.img"), Bytes(500));
  gfx::Assign(file_, Path("a.img"));
  gfx::Rewrite(file_);
  uint8_t byte = 0;
  uint16_t moved = 99;
  // A file opened by a plain Rewrite may also be read. It is empty, so this is a read at the end
  // of the file: 0 bytes and no error.
  gfx::BlockRead(file_, &byte, 1, moved);
  gfx::Close(file_);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_EQ(SizeOf(Path("a.img")), 0u);
}

TEST_F(FileTest, ReadAtEndOfFileGivesFewerBytesAndNoStatus) {
  MakeFile(Path("a.img"), Bytes(10));
  gfx::Assign(file_, Path("a.img"));
  gfx::Reset(file_);
  std::array<uint8_t, 16> buf{};
  uint16_t moved = 0;
  gfx::BlockRead(file_, buf.data(), 16, moved);
  EXPECT_EQ(moved, 10);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_EQ(gfx::IOResult(), 0);

  // Even a read that starts at the very end sets no status. Callers can tell the end only by
  // comparing moved with what they asked for.
  gfx::BlockRead(file_, buf.data(), 16, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(gfx::IOResult(), 0);
  gfx::Close(file_);
}

// A transfer on a file that is not open, in each way a file can be not open.
enum class NotOpenWay { kNeverOpened, kClosed, kFailedOpen };
enum class Transfer { kWrite, kRead };

// Runs all six pairs of a way to be not open and a direction of transfer.
class FileNotOpenTest : public FileTest,
                        public ::testing::WithParamInterface<std::tuple<NotOpenWay, Transfer>> {};

TEST_P(FileNotOpenTest, MovesNothingAndTheStatusSurvivesUntilFetched) {
  const auto [way, transfer] = GetParam();
  MakeFile(Path("a.img"), Bytes(8));
  gfx::Assign(file_, Path("a.img"));
  if (way == NotOpenWay::kClosed) {
    gfx::Reset(file_);
    gfx::Close(file_);
  } else if (way == NotOpenWay::kFailedOpen) {
    // Binds a name that does not exist so that the open fails. a.img stays on disk, and its size
    // is checked at the end.
    gfx::Assign(file_, Path("missing.img"));
    gfx::Reset(file_);
  }
  // This fetch also clears the status of the failed open, so what is pending later can only be the
  // transfer's.
  ASSERT_EQ(gfx::IOResult(), way == NotOpenWay::kFailedOpen ? gfx::kIoFileNotFound : gfx::kIoOk);

  std::array<uint8_t, 8> buf{};
  uint16_t moved = 77;
  if (transfer == Transfer::kWrite) {
    gfx::BlockWrite(file_, buf.data(), 8, moved);
  } else {
    gfx::BlockRead(file_, buf.data(), 8, moved);
  }
  EXPECT_EQ(moved, 0);

  // Successful operations on another file leave the pending status alone.
  gfx::File other;
  gfx::Assign(other, Path("b.img"));
  gfx::Rewrite(other);
  gfx::BlockWrite(other, buf.data(), 8, moved);
  EXPECT_EQ(moved, 8);
  gfx::Close(other);

  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
  // The fetch before this one cleared the status, so the failure is reported once and not again.
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_EQ(SizeOf(Path("a.img")), 8u);
}

INSTANTIATE_TEST_SUITE_P(File, FileNotOpenTest,
                         ::testing::Combine(::testing::Values(NotOpenWay::kNeverOpened,
                                                              NotOpenWay::kClosed,
                                                              NotOpenWay::kFailedOpen),
                                            ::testing::Values(Transfer::kWrite, Transfer::kRead)));

TEST_F(FileTest, CloseOfAFileNotOpenSetsNotOpen) {
  gfx::Assign(file_, Path("a.img"));
  gfx::Close(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
}

TEST_F(FileTest, TheLatestFailureWins) {
  gfx::Assign(file_, Path("missing.img"));
  gfx::Reset(file_);  // file not found
  uint16_t moved = 0;
  // Even a transfer of no bytes is refused on a file that is not open, and its status replaces the
  // one from the open, which was never fetched.
  gfx::BlockRead(file_, nullptr, 0, moved);  // not open
  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
}

TEST_F(FileTest, OpenFailuresReportWhatIsMissing) {
  struct Case {
    const char* what;
    std::string name;
    bool create;
    uint16_t status;
  };
  fs::create_directory(dir_ / "sub");
  const Case cases[] = {
      {"open a missing file", Path("missing.img"), false, gfx::kIoFileNotFound},
      {"create in a missing directory", Path("nodir/a.img"), true, gfx::kIoPathNotFound},
      {"open a directory", Path("sub"), false, gfx::kIoAccessDenied},
      {"create over a directory", Path("sub"), true, gfx::kIoAccessDenied},
      {"unbound name", "", true, gfx::kIoNotAssigned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gfx::File f;
    // The empty name stands for an object that was never assigned, which has a status of its own,
    // kIoNotAssigned.
    if (!c.name.empty()) gfx::Assign(f, c.name);
    c.create ? gfx::Rewrite(f) : gfx::Reset(f);
    EXPECT_EQ(gfx::IOResult(), c.status);
    EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

TEST_F(FileTest, ReopeningAnOpenFileClosesItFirst) {
  gfx::Assign(file_, Path("a.img"));
  gfx::Rewrite(file_);
  // Each open here finds the object already open. Were the earlier descriptor not released first,
  // the count below would be 3 instead of 1.
  gfx::Rewrite(file_);
  gfx::Reset(file_);
  EXPECT_EQ(gfx::testing::OpenFileCount(), 1);
  gfx::Close(file_);
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
  EXPECT_EQ(gfx::IOResult(), 0);
}

TEST_F(FileTest, AssignOnAnOpenFileReleasesItsDescriptor) {
  gfx::Assign(file_, Path("a.img"));
  gfx::Rewrite(file_);
  gfx::Assign(file_, Path("b.img"));
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
  uint16_t moved = 0;
  // Binding a new name does not open it: the object stays closed until the next Rewrite or Reset.
  gfx::BlockWrite(file_, "x", 1, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
}

TEST_F(FileTest, EraseRemovesAFile) {
  MakeFile(Path("a.img"), Bytes(4));
  gfx::Assign(file_, Path("a.img"));
  gfx::Erase(file_);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_FALSE(fs::exists(Path("a.img")));
}

TEST_F(FileTest, EraseOfAMissingFileOrADirectoryFailsAndRemovesNothing) {
  fs::create_directory(dir_ / "sub");
  gfx::Assign(file_, Path("missing.img"));
  gfx::Erase(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoFileNotFound);

  gfx::Assign(file_, Path("sub"));
  gfx::Erase(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoAccessDenied);
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

// A whole name of exactly len characters inside the test directory.
class FileNameLengthTest : public FileTest {
 protected:
  std::string NameOfLength(std::size_t len) {
    // Joining an empty leaf leaves the directory with a trailing separator, so the padding becomes
    // the file's name. If that prefix takes 30 characters, a length of 79 adds 49 times 'n'. The
    // prefix has to be shorter than len to leave room for a name.
    std::string name = Path("");
    if (name.size() >= len) ADD_FAILURE() << "temp directory too long: " << name;
    name.append(len - name.size(), 'n');
    return name;
  }
};

TEST_F(FileNameLengthTest, SeventyNineCharactersAreAccepted) {
  const std::string name = NameOfLength(gfx::kMaxFileName);
  gfx::Assign(file_, name);
  gfx::Rewrite(file_);
  gfx::Close(file_);
  EXPECT_EQ(gfx::IOResult(), 0);
  EXPECT_TRUE(fs::exists(name));
}

TEST_F(FileNameLengthTest, EightyCharactersAreRefusedNotCut) {
  const std::string name = NameOfLength(gfx::kMaxFileName + 1);
  // The name that silent shortening would reach. The directory must stay empty after both opens,
  // and later a real file of this name must outlive the erase.
  const std::string cut = name.substr(0, gfx::kMaxFileName);
  gfx::Assign(file_, name);
  gfx::Rewrite(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoPathNotFound);
  gfx::Reset(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoPathNotFound);
  EXPECT_TRUE(fs::is_empty(dir_));

  // Nor does an erase reach the file of the cut name.
  MakeFile(cut, Bytes(3));
  // file_ is still bound to the long name; MakeFile worked through an object of its own.
  gfx::Erase(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoPathNotFound);
  EXPECT_TRUE(fs::exists(cut));
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
}

TEST_F(FileTest, ANameWithANulByteIsRefused) {
  using namespace std::string_literals;
  // The s suffix keeps both characters of the literal, the NUL and the x. As a plain C string it
  // would end at the NUL and add nothing, leaving an ordinary valid name.
  gfx::Assign(file_, Path("a.img") + "\0x"s);
  gfx::Rewrite(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoPathNotFound);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FileTest, AResetClosesLeftoverFilesAndTheirObjectsStayClosed) {
  gfx::Assign(file_, Path("a.img"));
  gfx::Rewrite(file_);
  // Closes the descriptor without going through file_, which is not told and has to find out by
  // itself that it is stale.
  gfx::detail::ResetFiles();
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);

  // Another file is likely to get the same descriptor number; the stale object
  // must not write into it.
  gfx::File other;
  gfx::Assign(other, Path("b.img"));
  gfx::Rewrite(other);
  uint16_t moved = 0;
  gfx::BlockWrite(file_, "stale", 5, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
  // Closing the stale object must fail too, without closing the descriptor that other may have
  // received in its place; the open count of 1 below shows that it did not.
  gfx::Close(file_);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoNotOpen);
  EXPECT_EQ(gfx::testing::OpenFileCount(), 1);
  gfx::Close(other);
  EXPECT_EQ(SizeOf(Path("b.img")), 0u);
}

TEST_F(FileTest, OperationsAreCountedButNotAssignOrStatusFetches) {
  gfx::Assign(file_, Path("a.img"));
  gfx::Rewrite(file_);
  uint16_t moved = 0;
  gfx::BlockWrite(file_, "ab", 2, moved);
  gfx::IOResult();
  gfx::Close(file_);
  gfx::Reset(file_);
  gfx::BlockRead(file_, nullptr, 0, moved);
  gfx::Close(file_);
  gfx::Erase(file_);
  gfx::Close(file_);  // fails, but still counts
  // Two opens, one write, one read, three closes and one erase make 8. The read of no bytes and
  // the last, failing close are included; the two calls that do not count are Assign and IOResult.
  EXPECT_EQ(gfx::testing::FileOperationCount(), 8u);
  gfx::testing::ClearFileFaults();
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
}

// Runs create, write 10, close, open, read 10, close, erase: operations 0..6.
struct Script {
  uint16_t written = 0;
  uint16_t read = 0;
  // Entry i is the status fetched right after operation i, so a failure is not carried over to the
  // next entry.
  std::array<uint16_t, 7> status{};
};

class FileFaultTest : public FileTest {
 protected:
  // Faults are injected by operation index, so adding, dropping or moving a gfx call here shifts
  // the meaning of every op_index in the tests below.
  Script Run() {
    Script s;
    const auto data = Bytes(10);
    std::array<uint8_t, 10> back{};
    gfx::Assign(file_, Path("a.img"));
    gfx::Rewrite(file_);
    s.status[0] = gfx::IOResult();
    gfx::BlockWrite(file_, data.data(), 10, s.written);
    s.status[1] = gfx::IOResult();
    gfx::Close(file_);
    s.status[2] = gfx::IOResult();
    // Measured between the close and the reopening, because the file is normally erased by the
    // end. It goes through std::filesystem and so adds no operation to the count. A missing file
    // and an empty one both give 0.
    size_after_write_ = fs::exists(Path("a.img")) ? SizeOf(Path("a.img")) : 0;
    gfx::Reset(file_);
    s.status[3] = gfx::IOResult();
    gfx::BlockRead(file_, back.data(), 10, s.read);
    s.status[4] = gfx::IOResult();
    gfx::Close(file_);
    s.status[5] = gfx::IOResult();
    gfx::Erase(file_);
    s.status[6] = gfx::IOResult();
    return s;
  }
  uintmax_t size_after_write_ = 0;
};

TEST_F(FileFaultTest, WithoutFaultsEveryStepSucceeds) {
  const Script s = Run();
  EXPECT_EQ(s.written, 10);
  EXPECT_EQ(s.read, 10);
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{}));
  EXPECT_EQ(gfx::testing::FileOperationCount(), 7u);
}

TEST_F(FileFaultTest, AFailedOperationSetsItsStatusAndHasNoEffect) {
  for (uint32_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(::testing::Message() << "failing operation " << k);
    // Drops the fault of the round before and starts the count at 0 again; otherwise index k would
    // lie among operations already done.
    gfx::testing::ResetPlatform();
    // A different status for each k, so that one reported by the wrong operation cannot pass. With
    // k = 3 the open gives 153, the read and close after it give kIoNotOpen, and the erase
    // succeeds.
    const auto status = static_cast<uint16_t>(150 + k);
    gfx::testing::InjectFileFault({.op_index = k, .kind = FaultKind::kFail, .status = status});
    const Script s = Run();
    for (uint32_t i = 0; i < 7; ++i) {
      // A failed create or open leaves the file closed, so its neighbours fail too.
      const bool knock_on = (k == 0 && (i == 1 || i == 2)) || (k == 3 && (i == 4 || i == 5));
      if (i == k) {
        EXPECT_EQ(s.status[i], status) << "op " << i;
      } else if (knock_on) {
        EXPECT_EQ(s.status[i], gfx::kIoNotOpen) << "op " << i;
      } else if (!(k == 0 && i >= 3)) {  // with no file made, opening and erasing fail
        EXPECT_EQ(s.status[i], 0) << "op " << i;
      }
    }
    EXPECT_EQ(s.written, k == 0 || k == 1 ? 0 : 10);
    // With k = 1 the read itself works but finds an empty file. With k = 0 or 3 the file is not
    // open, and with k = 4 the read is the operation that fails.
    EXPECT_EQ(s.read, k == 0 || k == 1 || k == 3 || k == 4 ? 0 : 10);
    EXPECT_EQ(size_after_write_, k == 0 || k == 1 ? 0u : 10u);
    EXPECT_EQ(fs::exists(Path("a.img")), k == 6);  // a failed erase leaves the file
    EXPECT_EQ(gfx::testing::OpenFileCount(), 0);   // a failed close still releases
    // Operations that fail, by injection or because the file is closed, count like the others,
    // which keeps the later indices in place.
    EXPECT_EQ(gfx::testing::FileOperationCount(), 7u);
  }
}

TEST_F(FileFaultTest, AShortTransferMovesOnlyTheGivenBytesWithoutStatus) {
  // Operation 1 is the write. Just 4 of its 10 bytes reach the disk, so the read, which has no
  // fault, also ends after 4.
  gfx::testing::InjectFileFault({.op_index = 1, .kind = FaultKind::kShort, .bytes = 4});
  Script s = Run();
  EXPECT_EQ(s.written, 4);
  EXPECT_EQ(size_after_write_, 4u);
  EXPECT_EQ(s.read, 4);  // the end of the file
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{}));

  // The first run has used up indices 0 to 6, so the count must restart for index 4 to mean the
  // read again.
  gfx::testing::ResetPlatform();
  gfx::testing::InjectFileFault({.op_index = 4, .kind = FaultKind::kShort, .bytes = 3});
  s = Run();
  EXPECT_EQ(s.written, 10);
  EXPECT_EQ(s.read, 3);
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{}));
}

TEST_F(FileFaultTest, AShortFaultOnAnOperationThatMovesNothingChangesNothing) {
  // Operations 0 and 6 are the create and the erase. They transfer no bytes, so a short fault has
  // nothing to cut and both succeed as usual.
  gfx::testing::InjectFileFault({.op_index = 0, .kind = FaultKind::kShort, .bytes = 1});
  gfx::testing::InjectFileFault({.op_index = 6, .kind = FaultKind::kShort, .bytes = 1});
  const Script s = Run();
  EXPECT_EQ(s.written, 10);
  EXPECT_EQ(s.read, 10);
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{}));
  EXPECT_FALSE(fs::exists(Path("a.img")));
}

TEST_F(FileFaultTest, SeveralFaultsApplyTogether) {
  gfx::testing::InjectFileFault({.op_index = 1, .kind = FaultKind::kShort, .bytes = 6});
  gfx::testing::InjectFileFault({.op_index = 4, .kind = FaultKind::kFail, .status = 100});
  gfx::testing::InjectFileFault({.op_index = 6, .kind = FaultKind::kFail, .status = 5});
  const Script s = Run();
  EXPECT_EQ(s.written, 6);
  EXPECT_EQ(s.read, 0);
  // The failed read does not close the file, so the close after it still succeeds. The failed
  // erase then leaves the 6 written bytes on disk.
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{0, 0, 0, 0, 100, 0, 5}));
  EXPECT_EQ(SizeOf(Path("a.img")), 6u);
}

TEST_F(FileFaultTest, ClearingFaultsRestartsTheCountAndDropsThem) {
  gfx::testing::InjectFileFault({.op_index = 1, .kind = FaultKind::kFail});
  gfx::Assign(file_, Path("x.img"));
  gfx::Erase(file_);  // operation 0
  // Erasing the missing x.img sets a status. Fetching it here keeps it from showing up as the
  // result of the script's first step.
  gfx::IOResult();
  gfx::testing::ClearFileFaults();
  // With the count back at 0 the script's write is operation 1 again, exactly where the fault was
  // set. All 10 bytes are moved only if the fault itself was dropped too.
  const Script s = Run();
  EXPECT_EQ(s.status, (std::array<uint16_t, 7>{}));
  EXPECT_EQ(s.written, 10);
}

}  // namespace
