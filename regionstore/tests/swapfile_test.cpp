/*
 * Checks the swap file's name, its 20-byte header and chunk sizes, the strip plan written into
 * that header, and how failures are reported. Most tests store a region and then read SlotImages,
 * SlotBuffers or the file itself; the recall tests go on to show that the header alone is enough
 * to size the buffer and redraw the image. StoreError gives the outcome of the latest call, while
 * StoreIoFailed carries a failed open through to the close.
 */
#include "swapfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::Bytes;
using fixture::HeaderOf;
using fixture::StoreTest;

class SwapFileTest : public StoreTest {
 protected:
  // The first 20 bytes are the header. A shorter file gives what it has, so a comparison fails
  // instead of reading past the end.
  static Bytes Head(uint16_t id) {
    const Bytes file = ReadSwap(id);
    return Bytes(file.begin(), file.begin() + std::min<std::size_t>(20, file.size()));
  }
};

TEST(PadId, FiveDigitsZeroPadded) {
  EXPECT_EQ(PadId(0), "00000");
  EXPECT_EQ(PadId(7), "00007");
  EXPECT_EQ(PadId(123), "00123");
  // Ids from 32768 up would turn negative in a signed 16-bit type.
  EXPECT_EQ(PadId(32768), "32768");
  EXPECT_EQ(PadId(65535), "65535");
}

TEST(SwapFileName, SwapDirIsPutInFrontUnchanged) {
  // SwapDir is global and this test has no fixture to reset it. The checks are EXPECTs, which do
  // not end the test, so the last line still restores it.
  const std::string saved = SwapDir;
  SwapDir.clear();
  EXPECT_EQ(SwapFileName(7), "QAV00007.IMG");
  SwapDir = "A:\\";
  EXPECT_EQ(SwapFileName(7), "A:\\QAV00007.IMG");
  // No separator is added: "tmp" runs straight into the file name, so a caller has to end the
  // directory with one.
  SwapDir = "tmp";
  EXPECT_EQ(SwapFileName(65535), "tmpQAV65535.IMG");
  SwapDir = saved;
}

TEST_F(SwapFileTest, EveryFileBeginsWithTheSlotHeader) {
  Paint();
  // Straight to disk, in strips, and flushed from memory.
  ASSERT_TRUE(StoreRegion(1, 0, 20, 20, 620, 180, 0x10));
  EXPECT_EQ(Head(1), HeaderOf(SlotImages[0]));
  ASSERT_TRUE(StoreRegion(2, 1, 5, 5, 40, 40, 0x80));
  EXPECT_EQ(Head(2), HeaderOf(SlotImages[1]));
  // 36 x 36 pixels take 6 + 4 * 5 * 36 = 726 bytes, so this image stays in memory until FlushSlot
  // writes it as one chunk. Its step is then Y2 - Y1 = 35.
  ASSERT_TRUE(StoreRegion(3, 2, 5, 5, 40, 40, 0x15));
  ASSERT_TRUE(FlushSlot(2));
  EXPECT_EQ(Head(3), HeaderOf(SlotImages[2]));
  EXPECT_EQ(SlotImages[2].BufSize, 5000);
  EXPECT_EQ(SlotImages[2].StripCount, 1);
  EXPECT_EQ(SlotImages[2].StripStep, 35);
}

TEST_F(SwapFileTest, DemoRectanglePlansEightRowStrips) {
  Paint();
  gfx::testing::CallTrace trace;
  ASSERT_TRUE(StoreRegion(1, 0, 20, 20, 620, 180, PullDown));
  const ImageHeader& h = SlotImages[0];
  EXPECT_EQ(h.BufSize, 5000);
  EXPECT_EQ(h.ImageBytes, 48950);
  // The band of 614 bytes is 6 + 4 * 76 * 2, two rows of 601 pixels, and 5000 / 614 gives 8. The
  // count comes from Y2 - Y1 = 160, not from the 161 rows.
  EXPECT_EQ(h.StripStep, 8);
  EXPECT_EQ(h.StripCount, 20);
  // One more chunk than StripCount says: the last row on its own.
  EXPECT_EQ(trace.Only({"GetImage"}).size(), 21u);
  // Plain strips: header, then exactly the chunks' bytes.
  EXPECT_EQ(ReadSwap(1).size(),
            20u + 20 * gfx::ImageSize(20, 20, 620, 27) + gfx::ImageSize(20, 180, 620, 180));
}

TEST_F(SwapFileTest, ColumnOrdersPlanColumnBands) {
  // Column band of 161 rows: 650 bytes; row band of 601 columns: 614 bytes.
  for (uint16_t order = 0; order < 8; ++order) {
    ASSERT_TRUE(StoreRegion(order, 0, 20, 20, 620, 180, order));
    const bool columns = order == PullRight || order == PullLeft || order == MergeHorizontal ||
                         order == ExpandHorizontal;
    EXPECT_EQ(SlotImages[0].StripStep, columns ? 5000 / 650 : 5000 / 614) << order;
    // The span is divided by the step and rounded up: 600 columns at 7 give 86, and 160 rows at 8
    // give 20.
    EXPECT_EQ(SlotImages[0].StripCount, columns ? (600 + 6) / 7 : 20) << order;
  }
}

TEST_F(SwapFileTest, SingleRowGetsStripCountZero) {
  // Y2 - Y1 is 0, so the count is 0 although there is one row to store, and the store still
  // succeeds.
  ASSERT_TRUE(StoreRegion(1, 0, 20, 50, 620, 50, kModeToDisk));
  EXPECT_EQ(SlotImages[0].StripCount, 0);
}

TEST_F(SwapFileTest, BufferGrowsToExactlyOneBandWhenSmaller) {
  ASSERT_TRUE(AllocSlotBuffer(0, 100));
  ASSERT_TRUE(StoreRegion(1, 0, 20, 20, 620, 180, PullDown));
  // One band of 614 bytes is the least a strip needs. It gives a step of 614 / 614 = 1 and a count
  // of 160.
  EXPECT_EQ(SlotBuffers[0].BufSize, 614);
  EXPECT_EQ(SlotImages[0].StripStep, 1);
  EXPECT_EQ(SlotImages[0].StripCount, 160);
}

// A band that has no ImageSize would make the strip plan divide by zero.
TEST_F(SwapFileTest, BandWithoutSizeFailsBeforeAnyFile) {
  struct Case {
    int16_t x1, y1, x2, y2;
    uint16_t mode;
  };
  for (const Case& c :
       {Case{100, 10, 50, 20, 0x80}, Case{10, 100, 20, 50, 0x82}, Case{-32768, 0, 32767, 10, 0}}) {
    gfx::testing::ClearFileFaults();
    EXPECT_FALSE(StoreRegion(1, 0, c.x1, c.y1, c.x2, c.y2, c.mode));
    EXPECT_EQ(StoreError, kBadRectangle) << "not the short heap's 0";
    EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
    EXPECT_EQ(SwapFileCount(), 0);
    EXPECT_EQ(SlotBuffers[0].HeldBytes, 0);
  }
}

TEST_F(SwapFileTest, CloseAfterFailedOpenReportsFailure) {
  SlotImages[0].Id = 99;  // no such file
  EXPECT_FALSE(OpenSwapFile(0, false));
  EXPECT_TRUE(StoreIoFailed);
  // The open has no return value checked by its callers' later steps alone: the close also fails
  // and sets StoreError.
  EXPECT_FALSE(CloseSwapFile());
  EXPECT_EQ(StoreError, kSwapFileError);
}

TEST_F(SwapFileTest, EarlierPendingStatusIsNotCountedAgainstOpen) {
  Paint();
  ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 15, 15, kModeToDisk));
  gfx::Close(StoreFile);  // leaves a pending status
  EXPECT_TRUE(RecallRegion(1, 0, false));
  EXPECT_EQ(StoreError, kNoError);
}

TEST_F(SwapFileTest, NameTooLongForFileServicesFails) {
  // The file name adds 12 characters, so the path is at least 93 long.
  SwapDir += std::string(80, 'd') + "/";
  EXPECT_FALSE(StoreRegion(1, 0, 0, 0, 15, 15, kModeToDisk));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_FALSE(RecallRegion(1, 0, false));
  EXPECT_EQ(StoreError, kSwapFileError);
}

TEST_F(SwapFileTest, DiscardErasesFileAfterRead) {
  Paint();
  ASSERT_TRUE(StoreRegion(4, 0, 20, 20, 620, 180, kModeCoded | MergeVertical));
  // Two recalls without discard show that reading leaves the file in place.
  ASSERT_TRUE(RecallRegion(4, 0, false));
  ASSERT_TRUE(RecallRegion(4, 0, false));
  EXPECT_TRUE(SwapExists(4));
  ASSERT_TRUE(RecallRegion(4, 0, true));
  EXPECT_FALSE(SwapExists(4));
  EXPECT_FALSE(RecallRegion(4, 0, false));
  EXPECT_EQ(StoreError, kSwapFileError);
}

TEST_F(SwapFileTest, HeaderAskingForLargerBufferGrowsItToExactlyThatSize) {
  Paint();
  ASSERT_TRUE(AllocSlotBuffer(0, 7000));
  ASSERT_TRUE(StoreRegion(6, 0, 20, 20, 620, 180, ExpandVertical));
  ASSERT_EQ(SlotImages[0].BufSize, 7000);
  const Bytes before = Snapshot();

  // A slot with a smaller buffer grows before the first chunk is read...
  ASSERT_TRUE(AllocSlotBuffer(1, 3000));
  ClearScreen();
  ASSERT_TRUE(RecallRegion(6, 1, false));
  EXPECT_EQ(SlotBuffers[1].BufSize, 7000);
  ExpectOnlyRegion(before, {20, 20, 620, 180});
  // ...and one with a larger buffer keeps it.
  ASSERT_TRUE(AllocSlotBuffer(2, 9000));
  ClearScreen();
  ASSERT_TRUE(RecallRegion(6, 2, false));
  EXPECT_EQ(SlotBuffers[2].BufSize, 9000);
  ExpectOnlyRegion(before, {20, 20, 620, 180});
}

}  // namespace
}  // namespace regionstore
