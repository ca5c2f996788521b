// Every failure of the store operations, with the file layer failing or cutting
// short each of an operation's file operations in turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::Bytes;
using fixture::HeaderOf;
using fixture::StoreTest;
using gfx::testing::FaultKind;
using gfx::testing::FileFault;

constexpr int16_t kSlot = 3;
constexpr uint16_t kId = 17;
// 601 by 161 pixels. At four bits a pixel a row takes 4 * 76 = 304 bytes, so the whole image needs
// 6 + 161 * 304 = 48950 bytes and a band of two rows 614.
constexpr Rectangle kDemo{20, 20, 620, 180};
// 64 by 32 pixels, or 6 + 32 * 32 = 1030 bytes, which fits a 5000-byte buffer and so can stay held
// in memory.
constexpr Rectangle kSmall{100, 100, 163, 131};

// A fault on one file operation: failing it, or letting a transfer move 3 bytes.
struct Fault {
  uint32_t op;
  FaultKind kind;
};

std::string Describe(const Fault& f) {
  return (f.kind == FaultKind::kFail ? "fail op " : "short op ") + std::to_string(f.op);
}

// Clearing also restarts the operation count, so op 0 is the first file operation after this call.
// Call it after the preparation, or the fault would land in the wrong place.
void Inject(const Fault& f) {
  gfx::testing::ClearFileFaults();
  gfx::testing::InjectFileFault(FileFault{.op_index = f.op, .kind = f.kind, .bytes = 3});
}

class StoreFailureTest : public StoreTest {
 protected:
  // The number of file operations fn makes when nothing fails, from a fresh start.
  uint32_t CountOperations(const std::function<void()>& prepare, const std::function<bool()>& fn) {
    Start({.transfer_speed = 0});
    // The preparation may use files itself; clearing the faults after it keeps those operations
    // out of the count.
    prepare();
    gfx::testing::ClearFileFaults();
    EXPECT_TRUE(fn());
    return gfx::testing::FileOperationCount();
  }

  void HoldSmall() {
    Paint();
    ASSERT_TRUE(StoreRegion(kId, kSlot, kSmall.X1, kSmall.Y1, kSmall.X2, kSmall.Y2, mode_));
  }
  // The demo is larger than the default buffer, so it reaches the file even without kModeToDisk.
  // The snapshot has to be taken before the screen is cleared, since recalls are compared with it.
  void SaveDemo() {
    Paint();
    ASSERT_TRUE(StoreRegion(kId, kSlot, kDemo.X1, kDemo.Y1, kDemo.X2, kDemo.Y2, mode_));
    picture_ = Snapshot();
    ClearScreen();
  }

  // Static so that a lambda without captures can read it. The value therefore carries over from
  // one test to the next in the same process.
  static inline uint16_t mode_ = 0;
  Bytes picture_;
};

// StoreRegion straight to disk: Rewrite, header, the chunks' writes, Close.
class StoreToDiskSweep : public StoreFailureTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(StoreToDiskSweep, FailedWriteLeavesNoFileAndNothingHeld) {
  mode_ = GetParam();
  const auto store = [] {
    return StoreRegion(kId, kSlot, kDemo.X1, kDemo.Y1, kDemo.X2, kDemo.Y2, mode_);
  };
  const uint32_t ops = CountOperations([] { Paint(); }, store);
  ASSERT_GE(ops, 4u);
  for (uint32_t op = 0; op < ops; ++op) {
    for (FaultKind kind : {FaultKind::kFail, FaultKind::kShort}) {
      const Fault fault{op, kind};
      SCOPED_TRACE(Describe(fault));
      Start({.transfer_speed = 0});
      // Start keeps the swap directory, so a file from the previous round would otherwise upset
      // the SwapExists check below.
      std::filesystem::remove(SwapPath(kId));
      Paint();
      Inject(fault);
      // The first operation opens the file and the last closes it. Neither moves data, so a short
      // fault changes nothing there and the store must succeed.
      const bool transfer = op > 0 && op + 1 < ops;
      const bool fails = kind == FaultKind::kFail || transfer;
      EXPECT_EQ(store(), !fails);
      EXPECT_EQ(StoreError, fails ? kSwapFileError : kNoError);
      EXPECT_EQ(StoreIoFailed, fails);
      // Zero on success too, because the image went to the file and not into the slot.
      EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
      // Even when just the closing fails, the file must be gone, so that no doubtful image can be
      // recalled later.
      EXPECT_EQ(SwapExists(kId), !fails);
      EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreToDiskSweep,
                         ::testing::Values(uint16_t{MergeVertical},
                                           uint16_t{kModeCoded | ExpandHorizontal},
                                           uint16_t{kModeCoded | kModeToDisk}));

// FlushSlot of a held image: Rewrite, header, [prefix,] data, Close.
class FlushSweep : public StoreFailureTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(FlushSweep, FailedFlushLosesHeldImage) {
  mode_ = GetParam();
  const auto flush = [] { return FlushSlot(kSlot); };
  const uint32_t ops = CountOperations([this] { HoldSmall(); }, flush);
  // A coded image has one more write, for the prefix ahead of its data.
  EXPECT_EQ(ops, (mode_ & kModeCoded) != 0 ? 5u : 4u);
  for (uint32_t op = 0; op < ops; ++op) {
    for (FaultKind kind : {FaultKind::kFail, FaultKind::kShort}) {
      const Fault fault{op, kind};
      SCOPED_TRACE(Describe(fault));
      Start({.transfer_speed = 0});
      // The image is stored anew each round because a flush empties the slot whether it succeeds
      // or fails.
      HoldSmall();
      Inject(fault);
      const bool fails = kind == FaultKind::kFail || (op > 0 && op + 1 < ops);
      EXPECT_EQ(flush(), !fails);
      EXPECT_EQ(StoreError, fails ? kSwapFileError : kNoError);
      EXPECT_EQ(StoreIoFailed, fails);
      // A failed flush cannot be repeated: the held image is given up in either case.
      EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
      EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FlushSweep, ::testing::Values(uint16_t{0}, kModeCoded));

struct RecallSweepCase {
  uint16_t mode;
  bool discard;

  friend void PrintTo(const RecallSweepCase& c, std::ostream* os) {
    *os << "mode " << c.mode << (c.discard ? " discard" : " keep");
  }
};

// RecallRegion from disk: Reset, header, the chunks' reads, Close, [Erase].
class RecallSweep : public StoreFailureTest,
                    public ::testing::WithParamInterface<RecallSweepCase> {};

TEST_P(RecallSweep, FailedReadKeepsFileAndDrawsOnlyChunksBeforeIt) {
  mode_ = GetParam().mode;
  const bool discard = GetParam().discard;
  const bool coded = (mode_ & kModeCoded) != 0;
  const auto recall = [discard] { return RecallRegion(kId, kSlot, discard); };
  const uint32_t ops = CountOperations([this] { SaveDemo(); }, recall);
  // A coded chunk is read in two steps, prefix and then data.
  const uint32_t reads_per_chunk = coded ? 2 : 1;
  // Close is the last operation, or the last but one when an erase follows. Plain and kept, 24
  // operations put Close at 23 and leave (23 - 2) / 1 = 21 chunks; coded and discarded, 46 put it
  // at 44 and leave (44 - 2) / 2 = 21.
  const uint32_t close_op = ops - (discard ? 2 : 1);
  const uint32_t chunks = (close_op - 2) / reads_per_chunk;
  // A 614-byte band goes 8 times into 5000 bytes, and 161 rows in steps of 8 make 21 chunks.
  ASSERT_EQ(chunks, 21u);

  for (uint32_t op = 0; op < ops; ++op) {
    for (FaultKind kind : {FaultKind::kFail, FaultKind::kShort}) {
      const Fault fault{op, kind};
      SCOPED_TRACE(Describe(fault));
      Start({.transfer_speed = 0});
      SaveDemo();
      Inject(fault);
      gfx::testing::CallTrace trace;
      const bool result = recall();

      const bool transfer = op > 0 && op < close_op;
      const bool erase = discard && op == close_op + 1;
      const bool counts = kind == FaultKind::kFail || transfer;
      uint32_t drawn = chunks;
      if (counts && op <= 1) drawn = 0;
      // Operations 0 and 1 are Reset and the header. In a coded file, op 7 is the second read of
      // chunk 2, and (7 - 2) / 2 = 2 chunks were drawn before it.
      if (counts && op > 1 && op < close_op) drawn = (op - 2) / reads_per_chunk;
      EXPECT_EQ(trace.Only({"PutImage"}).size(), drawn);
      EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
      EXPECT_EQ(gfx::testing::OpenFileCount(), 0);
      if (kind == FaultKind::kShort && !transfer) {
        EXPECT_TRUE(result);
        EXPECT_EQ(SwapExists(kId), !discard);
        ExpectOnlyRegion(picture_, kDemo);
      } else if (erase) {
        // Drawn in full; only the erase failed.
        EXPECT_FALSE(result);
        // A failed erase shows in the return value alone; neither error variable is set.
        EXPECT_EQ(StoreError, kNoError);
        EXPECT_FALSE(StoreIoFailed);
        EXPECT_TRUE(SwapExists(kId));
        ExpectOnlyRegion(picture_, kDemo);
      } else {
        EXPECT_FALSE(result);
        EXPECT_EQ(StoreError, kSwapFileError);
        EXPECT_TRUE(StoreIoFailed);
        // A failed Close also ends here: every chunk is drawn, yet the recall reports an error and
        // keeps the file even when asked to discard it.
        EXPECT_TRUE(SwapExists(kId));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RecallSweep,
                         ::testing::Values(RecallSweepCase{PullUp, false},
                                           RecallSweepCase{PullUp, true},
                                           RecallSweepCase{kModeCoded | MergeVertical, false},
                                           RecallSweepCase{kModeCoded | MergeVertical, true}));

TEST_F(StoreFailureTest, StoreWhoseFlushFailsKeepsFlushedHeader) {
  HoldSmall();
  // Op 0 is the opening of the file for the held image, which StoreRegion must flush before it can
  // reuse the slot.
  Inject({0, FaultKind::kFail});
  EXPECT_FALSE(StoreRegion(kId + 1, kSlot, 0, 0, 10, 10, 0));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
  // The slot's header is replaced only after the flush succeeds, so it still describes the old
  // image.
  EXPECT_EQ(SlotImages[kSlot].Id, kId);
  EXPECT_EQ(SlotImages[kSlot].Bounds(), kSmall);
}

TEST_F(StoreFailureTest, RecallWhoseFlushFailsKeepsId) {
  HoldSmall();
  // Recalling another id also has to flush the held image first, and this fails that flush at its
  // opening.
  Inject({0, FaultKind::kFail});
  EXPECT_FALSE(RecallRegion(kId + 1, kSlot, false));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
  EXPECT_EQ(SlotImages[kSlot].Id, kId);
}

TEST_F(StoreFailureTest, NoHeapForDefaultBuffer) {
  // One byte short of the 5000-byte default buffer.
  Start({.heap_budget = 4999, .transfer_speed = 0});
  // Set beforehand to show that a heap failure leaves this flag alone, while StoreError is
  // cleared.
  StoreIoFailed = true;
  EXPECT_FALSE(StoreRegion(kId, kSlot, 0, 0, 10, 10, 0));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_EQ(SlotBuffers[kSlot].Buf, nullptr);
}

TEST_F(StoreFailureTest, NoHeapForOneBand) {
  // One byte less than the 614 that two rows of the demo need. The 100-byte buffer is too small
  // for a band, so StoreRegion has to replace it, and it is lost when the larger one cannot be
  // had.
  Start({.heap_budget = 613, .transfer_speed = 0});
  ASSERT_TRUE(AllocSlotBuffer(kSlot, 100));
  gfx::testing::ClearFileFaults();
  EXPECT_FALSE(StoreRegion(kId, kSlot, kDemo.X1, kDemo.Y1, kDemo.X2, kDemo.Y2, 0));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_EQ(SlotBuffers[kSlot].Buf, nullptr);
  // The heap failure comes before any file is opened, so no empty swap file is left behind.
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
  EXPECT_EQ(SwapFileCount(), 0);
}

TEST_F(StoreFailureTest, NoHeapForBufferTheHeaderAsksFor) {
  Start({.heap_budget = 100000, .transfer_speed = 0});
  ASSERT_TRUE(AllocSlotBuffer(kSlot, 60000));
  Paint();
  // kModeToDisk is needed because 48950 bytes would fit the 60000-byte buffer. The file's header
  // records that buffer size, and the recall below asks for it again.
  ASSERT_TRUE(StoreRegion(kId, kSlot, kDemo.X1, kDemo.Y1, kDemo.X2, kDemo.Y2, kModeToDisk));
  Start({.heap_budget = 50000, .transfer_speed = 0});
  gfx::testing::CallTrace trace;
  EXPECT_FALSE(RecallRegion(kId, kSlot, false));
  // Unlike in StoreRegion, a buffer that cannot be had during a recall is reported as a swap file
  // error.
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_EQ(SlotBuffers[kSlot].Buf, nullptr);
  EXPECT_EQ(SlotImages[kSlot].Id, kId);
  EXPECT_EQ(SlotImages[kSlot].BufSize, 60000);
  EXPECT_THAT(trace.Only({"PutImage"}), ::testing::IsEmpty());
  EXPECT_TRUE(SwapExists(kId));
}

// A header alone, asking for the largest buffer, with none of its data.
Bytes HeaderWithoutData(uint16_t id) {
  ImageHeader h;
  h.Id = id;
  h.BufSize = 65535;
  h.X1 = kDemo.X1, h.Y1 = kDemo.Y1, h.X2 = kDemo.X2, h.Y2 = kDemo.Y2;
  // 65535 / 614 = 106, and the 48950 below is the demo's full size. The header is consistent in
  // itself, so the recall gets as far as obtaining the buffer and fails on the missing data.
  h.StripStep = 106;
  h.ImageBytes = 48950;
  return HeaderOf(h);
}

TEST_F(StoreFailureTest, AFailedRecallGivesBackTheBufferItGrew) {
  // No buffer, one that must grow, and one already as large as the header asks for.
  for (const uint16_t had : {uint16_t{0}, uint16_t{5000}, uint16_t{65535}}) {
    SCOPED_TRACE(had);
    Start({.transfer_speed = 0});
    if (had != 0) {
      ASSERT_TRUE(AllocSlotBuffer(kSlot, had));
    }
    WriteSwap(kId, HeaderWithoutData(kId));
    // Measured after the slot has its first buffer, so an equal value afterwards means that the
    // growth was undone.
    const uint32_t free_before = gfx::MaxAvail();
    EXPECT_FALSE(RecallRegion(kId, kSlot, false));
    EXPECT_EQ(StoreError, kSwapFileError);
    EXPECT_EQ(SlotBuffers[kSlot].BufSize, had);
    EXPECT_EQ(SlotBuffers[kSlot].Buf == nullptr, had == 0);
    EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
    EXPECT_EQ(gfx::MaxAvail(), free_before);
    // The two tables differ on purpose here: SlotBuffers tells what the slot owns, SlotImages what
    // the file asked for.
    EXPECT_EQ(SlotImages[kSlot].BufSize, 65535) << "the header as read";
  }
}

TEST_F(StoreFailureTest, DamagedFilesInEverySlotLeaveTheHeapForLaterStores) {
  // Twelve buffers of 65535 bytes, if kept, would take 786420 bytes away from the store into slot
  // 20.
  for (int16_t slot = 0; slot < 12; ++slot) {
    const auto id = static_cast<uint16_t>(100 + slot);
    WriteSwap(id, HeaderWithoutData(id));
    EXPECT_FALSE(RecallRegion(id, slot, false));
  }
  Paint();
  EXPECT_TRUE(StoreRegion(kId, 20, kDemo.X1, kDemo.Y1, kDemo.X2, kDemo.Y2, 0)) << StoreError;
}

TEST_F(StoreFailureTest, FileShorterThanHeaderDrawsNothingAndFillsHeaderAsFarAsRead) {
  ImageHeader file_header;
  file_header.Id = kId;
  file_header.BufSize = 5000;
  file_header.X1 = 1, file_header.Y1 = 2, file_header.X2 = 3;
  const Bytes full = HeaderOf(file_header);
  // Ten bytes are five words, Id to X2, so the cut falls just before Y2.
  WriteSwap(kId, Bytes(full.begin(), full.begin() + 10));

  // Marks in fields beyond the cut show that the recall leaves them as they were. Y2 stays at the
  // zero from InitStore.
  SlotImages[kSlot].Mode = 0x1234;
  SlotImages[kSlot].ImageBytes = 999;
  gfx::testing::CallTrace trace;
  EXPECT_FALSE(RecallRegion(kId, kSlot, true));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_THAT(trace.Only({"PutImage"}), ::testing::IsEmpty());
  EXPECT_EQ(SlotImages[kSlot].X2, 3);
  EXPECT_EQ(SlotImages[kSlot].Y2, 0);
  EXPECT_EQ(SlotImages[kSlot].Mode, 0x1234);
  EXPECT_EQ(SlotImages[kSlot].ImageBytes, 999);
  EXPECT_TRUE(SwapExists(kId));
}

TEST_F(StoreFailureTest, TruncatedChunkDrawsChunksBeforeIt) {
  mode_ = kModeCoded | PullDown;
  SaveDemo();
  const Bytes file = ReadSwap(kId);
  // Losing the last byte damages only the last of the 21 chunks, so 20 are still drawn.
  WriteSwap(kId, Bytes(file.begin(), file.end() - 1));
  gfx::testing::CallTrace trace;
  EXPECT_FALSE(RecallRegion(kId, kSlot, true));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_EQ(trace.Only({"PutImage"}).size(), 20u);
  EXPECT_TRUE(SwapExists(kId));
}

// Headers no writer makes, in front of the demo's real chunks: refused before
// anything is read or drawn, and the recall ends.
struct DamagedFile {
  std::string name;
  // A plain function pointer, so the lambdas in the list below must not capture anything.
  void (*damage)(ImageHeader&);

  friend void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }
};

class DamagedFileTest : public StoreFailureTest,
                        public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsRefusedWithSwapFileError) {
  mode_ = PullDown;
  SaveDemo();
  Bytes file = ReadSwap(kId);
  // The store left the header it wrote in SlotImages. Starting from that copy, each case spoils
  // one aspect and the rest stays believable.
  ImageHeader h = SlotImages[kSlot];
  GetParam().damage(h);
  const Bytes head = HeaderOf(h);
  // Only the header at the front is overwritten; the chunks behind it remain whole, so a refusal
  // can come only from the header.
  std::copy(head.begin(), head.end(), file.begin());
  WriteSwap(kId, file);

  gfx::testing::CallTrace trace;
  EXPECT_FALSE(RecallRegion(kId, kSlot, true));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_THAT(trace.Only({"PutImage"}), ::testing::IsEmpty());
  EXPECT_TRUE(SwapExists(kId));
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes, 0);
}

// Two of the cases in numbers: 200 rows need 6 + 200 * 304 = 60806 bytes against a buffer of 5000,
// and an ImageBytes of 100 claims that an image of 48950 bytes fits that buffer whole.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"StripStepZero", [](ImageHeader& h) { h.StripStep = 0; }},
        DamagedFile{"StripsDoNotFitBuffer", [](ImageHeader& h) { h.StripStep = 200; }},
        DamagedFile{"StripStepWraps", [](ImageHeader& h) { h.StripStep = 65000; }},
        DamagedFile{"RectangleWrapsAtBottom",
                    [](ImageHeader& h) {
                      // Strips would start at rows 32760, 32763 and 32766. The next start, 32769,
                      // does not fit in 16 signed bits and would wrap to -32767, which is again
                      // above the last row, so a loop on it would not end.
                      h.Y1 = 32760;
                      h.Y2 = 32767;
                      h.StripStep = 3;
                    }},
        DamagedFile{"ReversedRectangle", [](ImageHeader& h) { std::swap(h.Y1, h.Y2); }},
        DamagedFile{"WholeImageClaimedToFit", [](ImageHeader& h) { h.ImageBytes = 100; }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace regionstore
