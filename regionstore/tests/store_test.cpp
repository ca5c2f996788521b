/*
 * Stores screen rectangles and recalls them, checking which images stay in a slot's buffer, which
 * go to a swap file, and in what chunks the pixels travel. The usual path is to paint, take a
 * snapshot, store, clear the screen and recall, then compare the screen with the snapshot and the
 * traced GetImage and PutImage calls with the chunk plan from the slot's header. The slot tables,
 * StoreError and StoreIoFailed are shared state, so a check on them has to come before the next
 * store, recall or flush.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chunk_orders.h"
#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::Bytes;
using fixture::StoreTest;

// The corners are inclusive, hence the + 1 in both sizes: the rectangle 50,60 to 90,99 gives
// "PutImage(50,60,41x40,0)".
std::string PutCall(const Rectangle& r) {
  return "PutImage(" + std::to_string(r.X1) + "," + std::to_string(r.Y1) + "," +
         std::to_string(r.X2 - r.X1 + 1) + "x" + std::to_string(r.Y2 - r.Y1 + 1) + ",0)";
}

// Keeps both corners as they are, because the trace shows a GetImage by its corners but a PutImage
// by corner and size.
std::string GetCall(const Rectangle& r) {
  return "GetImage(" + std::to_string(r.X1) + "," + std::to_string(r.Y1) + "," +
         std::to_string(r.X2) + "," + std::to_string(r.Y2) + ")";
}

// The chunks of an image as its header sends them.
std::vector<Rectangle> ChunksOf(const ImageHeader& h) {
  std::vector<Rectangle> out;
  // The plan is walked with the header's own BufSize, not the slot's present buffer size, so it
  // stays the same when the buffer grows later. Returning true keeps the walk going to the last
  // chunk.
  ForEachChunk(h, h.BufSize, [&](const Rectangle& r) {
    out.push_back(r);
    return true;
  });
  return out;
}

// Keeps the order of the chunks, so comparing the result with a trace checks their sequence as
// well as their coordinates.
std::vector<std::string> Calls(const std::vector<Rectangle>& chunks,
                               std::string (*call)(const Rectangle&)) {
  std::vector<std::string> out;
  for (const Rectangle& r : chunks) out.push_back(call(r));
  return out;
}

struct RoundTrip {
  std::string name;
  Rectangle rect;
  uint16_t mode;
  bool held;  // stays in memory
  // Stated apart from ForEachChunk, so that a wrong plan cannot confirm itself.
  std::size_t chunks;

  // googletest finds this overload by the argument's type and prints the case name instead of the
  // raw bytes.
  friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class RoundTripTest : public StoreTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, RecallRedrawsSavedPixelsAtSavedPlaceStripByStrip) {
  const RoundTrip& c = GetParam();
  const Rectangle& r = c.rect;
  constexpr uint16_t kId = 321;
  constexpr int16_t kSlot = 7;
  Paint();
  const Bytes before = Snapshot();

  gfx::testing::CallTrace trace;
  ASSERT_TRUE(StoreRegion(kId, kSlot, r.X1, r.Y1, r.X2, r.Y2, c.mode));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes != 0, c.held);
  EXPECT_EQ(SwapExists(kId), !c.held);
  // A held image is captured whole, so its one chunk is the rectangle itself; an image on disk
  // follows the header's plan. The list is taken before the recall and then serves for both
  // directions.
  const std::vector<Rectangle> chunks =
      c.held ? std::vector<Rectangle>{r} : ChunksOf(SlotImages[kSlot]);
  EXPECT_EQ(chunks.size(), c.chunks);
  EXPECT_EQ(trace.Only({"GetImage"}), Calls(chunks, GetCall));

  ClearScreen();
  trace.Clear();
  ASSERT_TRUE(RecallRegion(kId, kSlot, false));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_EQ(trace.Only({"PutImage"}), Calls(chunks, PutCall));
  ExpectOnlyRegion(before, r);
  // A recall without discard leaves a held image held, and a recall from disk leaves nothing held.
  EXPECT_EQ(SlotBuffers[kSlot].HeldBytes != 0, c.held);
}

std::vector<RoundTrip> RoundTrips() {
  const Rectangle demo{20, 20, 620, 180};
  // How the counts come about for 640 x 480 and 5000 bytes: two rows take 6 + 4 * 80 * 2 = 646
  // bytes, 5000 / 646 gives 7 rows a strip, and 480 rows need 69 strips. Two columns take 6 + 4 *
  // 480 = 1926 bytes, which gives 2 columns a strip and 320 strips.
  std::vector<RoundTrip> cases{
      {"SmallInMemory", {100, 100, 163, 131}, 0, true, 1},
      {"SmallToDisk", {100, 100, 163, 131}, kModeToDisk, false, 1},
      {"SmallCodedToDisk", {100, 100, 163, 131}, kModeToDisk | kModeCoded | 5, false, 1},
      {"PartlyOffScreen", {-30, -20, 300, 100}, kModeCoded | ExpandVertical, false, 10},
      {"FullScreenTooLargeForOneSize", {0, 0, 639, 479}, PullDown, false, 69},
      {"FullScreenCodedColumns", {0, 0, 639, 479}, kModeCoded | ExpandHorizontal, false, 320},
      {"ColumnStrips", {0, 0, 639, 100}, PullLeft, false, 54},
      {"SingleColumnToDisk", {300, 0, 300, 479}, kModeToDisk | PullRight, false, 1},
  };
  // Indexed by order. At 8 rows a strip 161 rows make 21 chunks, and at 7 columns a strip 601
  // columns make 86; ExpandVertical, at index 5, makes 20.
  const std::size_t demo_chunks[] = {21, 21, 86, 86, 21, 20, 86, 86};
  for (uint16_t order = 0; order < 8; ++order) {
    // Plain and coded expect the same count, since coding changes the stored bytes and not the
    // chunk plan.
    for (uint16_t coded : {uint16_t{0}, kModeCoded}) {
      cases.push_back({"DemoOrder" + std::to_string(order) + (coded ? "Coded" : "Plain"), demo,
                       static_cast<uint16_t>(order | coded), false, demo_chunks[order]});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Images, RoundTripTest, ::testing::ValuesIn(RoundTrips()),
                         [](const auto& info) { return info.param.name; });

class StoreRegionTest : public StoreTest {};

// 256 x 39 pixels: 6 + 4 * 32 * 39 = 4998 bytes.
constexpr Rectangle kBlock4998{0, 0, 255, 38};

TEST_F(StoreRegionTest, OnlyImagesStrictlySmallerThanBufferStayInMemory) {
  struct Case {
    uint16_t buffer;
    bool held;
    std::size_t chunks;
  };
  // The image takes 4998 bytes: a buffer of 4999 holds it, an equal one sends it to disk in one
  // chunk, and 4997 forces strips. Two rows take 6 + 4 * 32 * 2 = 262 bytes, 4997 / 262 gives 19
  // rows a strip, and 39 rows split into 19, 19 and 1.
  for (const Case& c : {Case{4999, true, 1}, Case{4998, false, 1}, Case{4997, false, 3}}) {
    SCOPED_TRACE(c.buffer);
    ASSERT_TRUE(AllocSlotBuffer(0, c.buffer));
    gfx::testing::CallTrace trace;
    ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 255, 38, 0));
    EXPECT_EQ(SlotImages[0].ImageBytes, 4998);
    EXPECT_EQ(SlotBuffers[0].HeldBytes, c.held ? 4998 : 0);
    EXPECT_EQ(SwapExists(1), !c.held);
    EXPECT_EQ(trace.Only({"GetImage"}).size(), c.chunks);
    // Leave nothing for the next round to flush. A flushed or left-over file 1 would satisfy
    // SwapExists even if the next store wrote no file itself.
    SlotBuffers[0].HeldBytes = 0;
    std::filesystem::remove(SwapPath(1));
  }
}

// No AllocSlotBuffer call comes first, so the first store into each slot has to provide the buffer
// itself.
TEST_F(StoreRegionTest, DefaultBufferIsFiveThousandBytes) {
  ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 255, 38, 0));
  EXPECT_EQ(SlotBuffers[0].BufSize, 5000);
  EXPECT_EQ(SlotBuffers[0].HeldBytes, 4998);
  // 16 x 625: 6 + 4 * 2 * 625 = 5006 bytes.
  ASSERT_TRUE(StoreRegion(2, 1, 0, 0, 15, 624, 0));
  EXPECT_EQ(SlotBuffers[1].HeldBytes, 0);
  EXPECT_TRUE(SwapExists(2));
}

TEST_F(StoreRegionTest, TooLargeForOneSizeRecordsFFFF) {
  ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 639, 479, 0));
  // The true size, 6 + 4 * 80 * 480 = 153606 bytes, does not fit in 16 bits.
  EXPECT_EQ(SlotImages[0].ImageBytes, 0xFFFF);
  EXPECT_TRUE(SwapExists(1));
}

// With a 65535-byte buffer, an image too large for a 16-bit size (ImageBytes
// 0xFFFF) still goes in strips both ways, in every order, coded or plain, and a
// recall into a fresh slot grows its buffer to the file's 65535 bytes.
class LargestBufferTest : public StoreTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(LargestBufferTest, WholeScreenGoesAndComesBackInStrips) {
  const uint16_t mode = GetParam();
  constexpr uint16_t kLargest = 65535;
  constexpr int16_t kReader = 3;
  Paint();
  const Bytes before = Snapshot();
  // The buffer size equals the too-large mark, and 65535 is not strictly smaller than 65535, so
  // the image still goes out in strips. In row strips that is 65535 / 646 = 101 rows each, five
  // strips for 480 rows.
  ASSERT_TRUE(AllocSlotBuffer(0, kLargest));
  gfx::testing::CallTrace trace;
  ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 639, 479, mode)) << "StoreError " << StoreError;
  const ImageHeader written = SlotImages[0];
  EXPECT_EQ(written.ImageBytes, kImageTooLarge);
  EXPECT_EQ(written.BufSize, kLargest);
  const std::vector<Rectangle> chunks = ChunksOf(written);
  ASSERT_GT(chunks.size(), 1u);
  EXPECT_EQ(trace.Only({"GetImage"}), Calls(chunks, GetCall));

  ClearScreen();
  trace.Clear();
  ASSERT_TRUE(RecallRegion(1, kReader, false)) << "StoreError " << StoreError;
  EXPECT_EQ(SlotBuffers[kReader].BufSize, kLargest);
  EXPECT_EQ(SlotImages[kReader], written);
  EXPECT_EQ(trace.Only({"PutImage"}), Calls(chunks, PutCall));
  EXPECT_EQ(Snapshot(), before);
}

std::vector<uint16_t> EveryOrderPlainAndCoded() {
  std::vector<uint16_t> modes;
  for (uint16_t order = 0; order < 8; ++order) {
    modes.push_back(order);
    modes.push_back(static_cast<uint16_t>(order | kModeCoded));
  }
  return modes;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LargestBufferTest,
                         ::testing::ValuesIn(EveryOrderPlainAndCoded()), [](const auto& info) {
                           // The low three bits carry the order and kModeCoded is a separate bit,
                           // so the 16 names are distinct, as googletest requires.
                           return "Order" + std::to_string(info.param & 7) +
                                  ((info.param & kModeCoded) != 0 ? "Coded" : "Plain");
                         });

TEST_F(StoreRegionTest, StoringOverHeldImageFlushesItToItsOwnFile) {
  Paint();
  const Bytes before = Snapshot();
  // 41 x 40 pixels take 6 + 4 * 6 * 40 = 966 bytes, so the image is held and no file appears until
  // the slot is needed for image 11.
  ASSERT_TRUE(StoreRegion(10, 0, 50, 60, 90, 99, ExpandVertical));
  EXPECT_EQ(SwapFileCount(), 0);
  ASSERT_TRUE(StoreRegion(11, 0, 300, 300, 310, 310, 0));
  ASSERT_TRUE(SwapExists(10));
  EXPECT_FALSE(SwapExists(11));
  // The flushed file: header and one plain chunk, shown at once in spite of its
  // expanding order.
  EXPECT_EQ(ReadSwap(10).size(), 20u + gfx::ImageSize(50, 60, 90, 99));

  ClearScreen();
  gfx::testing::CallTrace trace;
  ASSERT_TRUE(RecallRegion(10, 0, false));
  EXPECT_THAT(trace.Only({"PutImage"}), ::testing::ElementsAre("PutImage(50,60,41x40,0)"));
  ExpectOnlyRegion(before, {50, 60, 90, 99});
  // The slot's held image 11 went out on the way.
  EXPECT_TRUE(SwapExists(11));
}

TEST_F(StoreRegionTest, StoringSameIdAgainKeepsNewImageInMemory) {
  Paint();
  ASSERT_TRUE(StoreRegion(3, 0, 0, 0, 63, 63, 0));
  ClearScreen();
  gfx::SetFillStyle(gfx::kSolidFill, 12);
  gfx::Bar(0, 0, 63, 63);
  const Bytes newer = Snapshot();
  // The older image 3 is flushed to its file while the newer one stays in the buffer, so file and
  // memory now disagree under the same id.
  ASSERT_TRUE(StoreRegion(3, 0, 0, 0, 63, 63, 0));
  EXPECT_TRUE(SwapExists(3));  // the older one
  ClearScreen();
  // Also sets the operation count back to zero, so the count below covers the recall alone and
  // proves that the stale file was not read.
  gfx::testing::ClearFileFaults();
  ASSERT_TRUE(RecallRegion(3, 0, false));
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
  ExpectOnlyRegion(newer, {0, 0, 63, 63});
}

class RecallRegionTest : public StoreTest {};

TEST_F(RecallRegionTest, DiscardOnMemoryPathDropsImageWithoutFile) {
  Paint();
  const Bytes before = Snapshot();
  ASSERT_TRUE(StoreRegion(5, 2, 10, 10, 40, 40, 0));
  ClearScreen();
  ASSERT_TRUE(RecallRegion(5, 2, true));
  ExpectOnlyRegion(before, {10, 10, 40, 40});
  EXPECT_EQ(SlotBuffers[2].HeldBytes, 0);
  // With HeldBytes at 0 the second recall turns to the swap file, and there is none because the
  // image never left memory.
  EXPECT_FALSE(RecallRegion(5, 2, true));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_EQ(SwapFileCount(), 0);
}

TEST_F(RecallRegionTest, MemoryRecallKeepsImageUntilSlotIsNeeded) {
  Paint();
  const Bytes before = Snapshot();
  ASSERT_TRUE(StoreRegion(1, 0, 200, 10, 260, 70, 0));
  ASSERT_TRUE(StoreRegion(2, 1, 0, 0, 639, 479, kModeCoded));
  ASSERT_TRUE(RecallRegion(1, 0, false));
  EXPECT_NE(SlotBuffers[0].HeldBytes, 0);
  EXPECT_FALSE(SwapExists(1));
  // Another id on the same slot writes image 1 out before loading.
  ASSERT_TRUE(RecallRegion(2, 0, false));
  EXPECT_TRUE(SwapExists(1));
  EXPECT_EQ(SlotBuffers[0].HeldBytes, 0);
  ClearScreen();
  ASSERT_TRUE(RecallRegion(1, 0, false));
  ExpectOnlyRegion(before, {200, 10, 260, 70});
}

// Image 5 is held in slot 0, but a recall through slot 1 does not search other slots: it tries the
// file and fails. The id is entered in slot 1's header even so.
TEST_F(RecallRegionTest, MemoryPathLooksOnlyAtTheNamedSlot) {
  ASSERT_TRUE(StoreRegion(5, 0, 10, 10, 40, 40, 0));
  EXPECT_FALSE(RecallRegion(5, 1, false));
  EXPECT_EQ(StoreError, kSwapFileError);
  EXPECT_EQ(SlotImages[1].Id, 5);
}

// Id 0 is an ordinary id. A slot that holds nothing must not pass for one holding image 0, so the
// recall fails without a file and succeeds once a file exists, even after a restart.
TEST_F(RecallRegionTest, IdZeroAfterStartUpGoesToDisk) {
  EXPECT_FALSE(RecallRegion(0, 0, false));
  EXPECT_EQ(StoreError, kSwapFileError);

  Paint();
  const Bytes before = Snapshot();
  ASSERT_TRUE(StoreRegion(0, 3, 30, 30, 130, 90, kModeToDisk));
  Start({.transfer_speed = 0});
  ClearScreen();
  EXPECT_TRUE(RecallRegion(0, 0, false));
  ExpectOnlyRegion(before, {30, 30, 130, 90});
}

TEST_F(RecallRegionTest, SwapFileServesALaterRun) {
  Paint();
  const Bytes before = Snapshot();
  ASSERT_TRUE(StoreRegion(7, 0, 20, 20, 620, 180, kModeCoded | MergeHorizontal));
  Start({.transfer_speed = 0});  // a later run: fresh platform and tables
  gfx::testing::CallTrace trace;
  // Slot 4 did not write the file, so the strip plan has to come from the header in the file.
  ASSERT_TRUE(RecallRegion(7, 4, false));
  EXPECT_EQ(trace.Only({"PutImage"}).size(), 86u);
  ExpectOnlyRegion(before, {20, 20, 620, 180});
  EXPECT_EQ(SlotBuffers[4].BufSize, 5000);
}

TEST_F(RecallRegionTest, GrownBufferStillReadsStripsAsStrips) {
  Paint();
  const Bytes before = Snapshot();
  ASSERT_TRUE(StoreRegion(8, 0, 20, 20, 620, 180, kModeCoded | ExpandVertical));
  const std::vector<Rectangle> strips = ChunksOf(SlotImages[0]);
  ASSERT_EQ(strips.size(), 20u);
  // The whole image, 48950 bytes, would now fit in the buffer, but the file was written as strips
  // for 5000 bytes and has to be read in those same pieces.
  ASSERT_TRUE(AllocSlotBuffer(0, 60000));
  ClearScreen();
  gfx::testing::CallTrace trace;
  ASSERT_TRUE(RecallRegion(8, 0, false));
  EXPECT_EQ(trace.Only({"PutImage"}), Calls(strips, PutCall));
  ExpectOnlyRegion(before, {20, 20, 620, 180});
}

TEST_F(RecallRegionTest, FlushSlotWithNothingHeldTouchesNoFile) {
  ASSERT_TRUE(AllocSlotBuffer(0, 100));
  // A stale error is planted to show that a flush with nothing to do still resets StoreError.
  StoreError = kSwapFileError;
  gfx::testing::ClearFileFaults();
  EXPECT_TRUE(FlushSlot(0));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_TRUE(FlushSlot(1));  // no buffer at all
  EXPECT_EQ(gfx::testing::FileOperationCount(), 0u);
  EXPECT_EQ(SwapFileCount(), 0);
}

TEST_F(RecallRegionTest, BadSlotChangesNothing) {
  ASSERT_TRUE(StoreRegion(1, 0, 0, 0, 15, 15, 0));
  // Set beforehand to show that a rejected slot number returns before the shared I/O state is
  // reset.
  StoreIoFailed = true;
  for (int16_t slot : {int16_t{21}, int16_t{-1}}) {
    EXPECT_FALSE(StoreRegion(1, slot, 0, 0, 15, 15, 0));
    EXPECT_EQ(StoreError, kSlotOutOfRange);
    EXPECT_FALSE(RecallRegion(1, slot, false));
    EXPECT_EQ(StoreError, kSlotOutOfRange);
    EXPECT_FALSE(FlushSlot(slot));
    EXPECT_EQ(StoreError, kSlotOutOfRange);
  }
  EXPECT_TRUE(StoreIoFailed);
  EXPECT_NE(SlotBuffers[0].HeldBytes, 0);
  EXPECT_EQ(SwapFileCount(), 0);
}

}  // namespace
}  // namespace regionstore
