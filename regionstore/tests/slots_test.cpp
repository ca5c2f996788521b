/*
 * Checks how slots are validated, given buffers and emptied. The tests drive CheckSlot,
 * AllocSlotBuffer and InitStore, then read the shared SlotBuffers and SlotImages tables,
 * StoreError and the heap's byte count. StoreRegion puts an image in a slot where a test needs one
 * to lose.
 */
#include "slots.h"

#include <gtest/gtest.h>

#include <ostream>

#include "gfx/testing.h"
#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::StoreTest;

class SlotsTest : public StoreTest {};

struct SlotCase {
  int16_t slot;
  bool valid;

  friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << "slot " << c.slot; }
};

class CheckSlotTest : public SlotsTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(CheckSlotTest, AcceptsZeroToTwentyOnly) {
  // Starting from each code shows that a valid slot clears an old error and a bad one replaces it.
  for (int16_t before : {kNoError, kSwapFileError, kSlotOutOfRange}) {
    StoreError = before;
    EXPECT_EQ(CheckSlot(GetParam().slot), GetParam().valid);
    EXPECT_EQ(StoreError, GetParam().valid ? kNoError : kSlotOutOfRange);
  }
}

INSTANTIATE_TEST_SUITE_P(Indexes, CheckSlotTest,
                         ::testing::Values(SlotCase{0, true}, SlotCase{20, true},
                                           SlotCase{21, false}, SlotCase{32767, false},
                                           SlotCase{-1, false}, SlotCase{-32768, false}));

TEST_F(SlotsTest, StartUpLeavesEverySlotEmpty) {
  ASSERT_TRUE(StoreRegion(9, 4, 0, 0, 15, 15, 0));
  // InitStore drops the pointer without freeing the block, so address and size are saved first and
  // the block is freed by hand at the end.
  uint8_t* const block = SlotBuffers[4].Buf;
  const uint16_t size = SlotBuffers[4].BufSize;
  InitStore();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(SlotBuffers[slot].BufSize, 0);
    EXPECT_EQ(SlotBuffers[slot].Buf, nullptr);
    EXPECT_EQ(SlotBuffers[slot].HeldBytes, 0);
    EXPECT_EQ(SlotImages[slot], ImageHeader{});
  }
  gfx::FreeMem(block, size);
}

TEST_F(SlotsTest, AllocationSetsBothSizes) {
  ASSERT_TRUE(AllocSlotBuffer(20, 1234));
  EXPECT_NE(SlotBuffers[20].Buf, nullptr);
  EXPECT_EQ(SlotBuffers[20].BufSize, 1234);
  EXPECT_EQ(SlotImages[20].BufSize, 1234);
  EXPECT_EQ(gfx::testing::HeapInUse(), 1234u);
}

TEST_F(SlotsTest, ReallocationReleasesOldBufferAndDropsHeldImage) {
  ASSERT_TRUE(StoreRegion(3, 1, 0, 0, 31, 31, 0));
  ASSERT_NE(SlotBuffers[1].HeldBytes, 0);
  ASSERT_TRUE(AllocSlotBuffer(1, 6000));
  EXPECT_EQ(SlotBuffers[1].HeldBytes, 0);
  // Exactly the new size is in use, so the old buffer went back to the heap.
  EXPECT_EQ(gfx::testing::HeapInUse(), 6000u);
  // The image is gone from memory and never reached a file.
  EXPECT_FALSE(RecallRegion(3, 1, false));
  EXPECT_EQ(StoreError, kSwapFileError);
}

TEST_F(SlotsTest, ShortHeapLeavesNoBufferAndNoError) {
  Start({.heap_budget = 3000, .transfer_speed = 0});
  ASSERT_TRUE(AllocSlotBuffer(2, 2000));
  StoreError = kSlotOutOfRange;
  // 3001 exceeds the whole 3000-byte budget, so this fails even once the old 2000 bytes are
  // released. The old buffer is not restored, and the stale StoreError is cleared because a short
  // heap has no code of its own.
  EXPECT_FALSE(AllocSlotBuffer(2, 3001));
  EXPECT_EQ(StoreError, kNoError);
  EXPECT_EQ(SlotBuffers[2].Buf, nullptr);
  EXPECT_EQ(SlotBuffers[2].BufSize, 0);
  EXPECT_EQ(SlotBuffers[2].HeldBytes, 0);
  EXPECT_EQ(gfx::testing::HeapInUse(), 0u);
  // The whole budget is still to be had.
  EXPECT_TRUE(AllocSlotBuffer(2, 3000));
}

TEST_F(SlotsTest, BadSlotChangesNothing) {
  EXPECT_FALSE(AllocSlotBuffer(21, 100));
  EXPECT_EQ(StoreError, kSlotOutOfRange);
  EXPECT_EQ(gfx::testing::HeapInUse(), 0u);
}

}  // namespace
}  // namespace regionstore
