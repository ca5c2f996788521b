// The store in a hostile swap directory: whatever sits at a swap file's name
// that is not a regular file of one name is neither written, read, waited on
// nor erased; read-only files are recalled; a damaged header costs no buffer;
// and one process at a time owns the directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostile_names.h"
#include "store_fixture.h"

namespace regionstore {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::HeaderOf;
using regionfx_test::Hostile;

constexpr Rectangle kDemo{20, 20, 620, 180};
constexpr Rectangle kSmall{100, 100, 163, 131};
constexpr uint16_t kId = 7;

// The swap directory and a directory beside it, both inside the test's own.
class HostileDirTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    fs::create_directory(dir_ / "swap");
    fs::create_directory(dir_ / "outside");
    SwapDir = (dir_ / "swap").string() + "/";
  }

  std::string Outside() const { return (dir_ / "outside").string(); }
  regionfx_test::TreeRecord Tree() const { return regionfx_test::RecordTree(dir_.string()); }

  // Lets nobody through to the swap directory, for the tests of permissions.
  void OpenWayToSwapDir(fs::perms swap_dir) {
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(dir_ / "swap", swap_dir);
  }

  static bool Store(uint16_t id, int16_t slot, const Rectangle& r, uint16_t mode) {
    return StoreRegion(id, slot, r.X1, r.Y1, r.X2, r.Y2, mode);
  }
};

class HostileSwapName : public HostileDirTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileSwapName, StoreFlushAndRecallFailAndLeaveItAsItWas) {
  if (!regionfx_test::MakeHostile(GetParam(), SwapPath(kId), Outside()))
    GTEST_SKIP() << "cannot be made here";
  Paint();
  const auto before = Tree();

  EXPECT_FALSE(Store(kId, 0, kDemo, kModeCoded | PullDown)) << "in strips";
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_FALSE(Store(kId, 1, kSmall, kModeToDisk)) << "as one chunk";
  EXPECT_EQ(StoreError, kSwapFileError);
  ASSERT_TRUE(Store(kId, 2, kSmall, 0)) << "held in memory";
  EXPECT_FALSE(FlushSlot(2));
  EXPECT_EQ(StoreError, kSwapFileError);

  ClearScreen();
  EXPECT_FALSE(RecallRegion(kId, 3, true));
  EXPECT_EQ(StoreError, kSwapFileError);
  ExpectOnlyRegion(Snapshot(), {0, 0, -1, -1});  // nothing drawn

  EXPECT_EQ(regionfx_test::TreeDifference(before, Tree()), "");
  EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Store, HostileSwapName, ::testing::ValuesIn(regionfx_test::AllHostile()),
                         [](const auto& info) { return regionfx_test::CaseName(info.param); });

TEST_F(HostileDirTest, AReadOnlySwapFileIsRecalled) {
  Paint();
  ASSERT_TRUE(Store(kId, 0, kDemo, kModeCoded | ExpandHorizontal));
  const Bytes picture = Snapshot();
  fs::permissions(SwapPath(kId), fs::perms::owner_read | fs::perms::others_read);
  OpenWayToSwapDir(fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  regionfx_test::AsUnprivileged nobody;

  ClearScreen();
  EXPECT_TRUE(RecallRegion(kId, 1, false)) << "StoreError " << StoreError;
  ExpectOnlyRegion(picture, kDemo);
  // Drawn again, but the directory does not let the file be erased.
  ClearScreen();
  EXPECT_FALSE(RecallRegion(kId, 1, true));
  EXPECT_EQ(StoreError, kNoError);
  ExpectOnlyRegion(picture, kDemo);
  EXPECT_TRUE(SwapExists(kId));
}

TEST_F(HostileDirTest, AFileTheStoreCannotOpenIsNotErased) {
  std::ofstream(SwapPath(kId)) << "keep me";
  fs::permissions(SwapPath(kId), fs::perms::owner_read | fs::perms::others_read);
  OpenWayToSwapDir(fs::perms::all);  // anyone may erase in it
  regionfx_test::AsUnprivileged nobody;
  Paint();

  EXPECT_FALSE(Store(kId, 0, kDemo, kModeCoded | PullUp));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_FALSE(Store(kId, 0, kSmall, kModeToDisk));
  EXPECT_EQ(StoreError, kSwapFileError);
  std::string kept;
  std::getline(std::ifstream(SwapPath(kId)), kept);
  EXPECT_EQ(kept, "keep me");
}

// Headers a writer never makes, each asking for the largest buffer there is,
// whose chunks the recall would refuse.
struct BadPlan {
  const char* what;
  ImageHeader header;
};

ImageHeader Asking(Rectangle r, uint16_t image_bytes, uint16_t strip_step, uint16_t mode = 0) {
  return {.Id = kId,
          .BufSize = 0xFFFF,
          .X1 = r.X1,
          .Y1 = r.Y1,
          .X2 = r.X2,
          .Y2 = r.Y2,
          .Mode = mode,
          .StripStep = strip_step,
          .StripCount = 1,
          .ImageBytes = image_bytes};
}

const BadPlan kBadPlans[] = {
    {"the whole screen as one chunk, too large for any block",
     Asking({0, 0, 639, 479}, 0xFFFF, 479)},
    {"a reversed rectangle", Asking({300, 200, 100, 100}, 0, 0)},
    {"strips of no rows", Asking({0, 0, 639, 479}, 0xFFFF, 0)},
    {"column strips wider than any block", Asking({0, 0, 639, 479}, 0xFFFF, 400, PullRight)},
};

TEST_F(HostileDirTest, AHeaderWithABadPlanLeavesTheBufferAsItWas) {
  for (const BadPlan& bad : kBadPlans) {
    SCOPED_TRACE(bad.what);
    WriteSwap(kId, HeaderOf(bad.header));
    for (int16_t slot = 0; slot < 10; ++slot) {
      ASSERT_TRUE(AllocSlotBuffer(slot, 5000));
    }
    const uint32_t heap = gfx::testing::HeapInUse();
    // Ten such files once used up the whole heap.
    for (int16_t slot = 0; slot < 10; ++slot) {
      const uint8_t* buf = SlotBuffers[slot].Buf;
      EXPECT_FALSE(RecallRegion(kId, slot, false));
      EXPECT_EQ(StoreError, kSwapFileError);
      EXPECT_EQ(SlotBuffers[slot].Buf, buf);
      EXPECT_EQ(SlotBuffers[slot].BufSize, 5000);
    }
    EXPECT_EQ(gfx::testing::HeapInUse(), heap);
    Paint();
    const Bytes picture = Snapshot();
    ASSERT_TRUE(Store(kId + 1, 0, kDemo, kModeCoded | PullLeft));
    ClearScreen();
    ASSERT_TRUE(RecallRegion(kId + 1, 0, true));
    ExpectOnlyRegion(picture, kDemo);
  }
  // A header that passes every check grows the buffer for the recall; when its
  // chunks turn out missing, the growth is given back.
  WriteSwap(kId, HeaderOf(Asking(kDemo, 48950, 160)));
  const uint16_t had = SlotBuffers[0].BufSize;
  const uint32_t heap = gfx::testing::HeapInUse();
  EXPECT_FALSE(RecallRegion(kId, 0, false));
  EXPECT_EQ(SlotBuffers[0].BufSize, had);
  EXPECT_EQ(gfx::testing::HeapInUse(), heap);
}

TEST_F(HostileDirTest, ASecondProcessIsRefusedTheDirectoryAtOnce) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  Paint();
  const pid_t owner = fork();
  if (owner == 0) {
    // Another program: a platform of its own, the first to store here.
    close(ready[0]);
    close(release[1]);
    alarm(60);
    Start({.transfer_speed = 0});
    SwapDir = (dir_ / "swap").string() + "/";
    Paint();
    const char ok = Store(1, 0, kSmall, kModeToDisk) ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c = 0;
    (void)!read(release[0], &c, 1);  // until the test lets go
    _exit(0);
  }
  ASSERT_GT(owner, 0);
  close(ready[1]);
  close(release[0]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  const Bytes owners_file = ReadSwap(1);

  ::testing::internal::CaptureStderr();
  const bool stored = Store(2, 0, kSmall, kModeToDisk);
  const int16_t store_error = StoreError;
  const bool recalled = RecallRegion(1, 1, true);
  const int16_t recall_error = StoreError;
  const std::string err = ::testing::internal::GetCapturedStderr();
  int status = 0;
  const bool owner_still_there = waitpid(owner, &status, WNOHANG) == 0;

  EXPECT_FALSE(stored);
  EXPECT_EQ(store_error, kSwapFileError);
  EXPECT_FALSE(recalled);
  EXPECT_EQ(recall_error, kSwapFileError);
  EXPECT_TRUE(owner_still_there) << "refused at once, not after the owner ended";
  const std::string line = "regionstore: swap directory " + (dir_ / "swap").string() +
                           " is in use by process " + std::to_string(owner);
  EXPECT_EQ(err.rfind(line, 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "one line per refused operation";
  EXPECT_FALSE(SwapExists(2));
  EXPECT_EQ(ReadSwap(1), owners_file) << "the owner's file neither read away nor erased";

  close(release[1]);
  ASSERT_EQ(waitpid(owner, &status, 0), owner);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Store(2, 0, kSmall, kModeToDisk)) << "free once the owner has ended";
  close(ready[0]);
}

}  // namespace
}  // namespace regionstore
