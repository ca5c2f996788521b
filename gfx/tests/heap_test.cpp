/*
 * Checks the byte accounting of the heap calls against a fixed budget. GetMem takes the requested
 * size out of what MaxAvail reports and adds it to HeapInUse; FreeMem, told the same size again,
 * moves it back. The fixture resets the platform before each test, so neither the counts nor a
 * changed budget carry over.
 */
#include "gfx/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gfx/testing.h"

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::ResetPlatform(); }
};

TEST_F(HeapTest, TheWholeDefaultBudgetIsFreeAtStart) {
  EXPECT_EQ(gfx::MaxAvail(), 655360u);
  EXPECT_EQ(gfx::testing::HeapInUse(), 0u);
}

TEST_F(HeapTest, BlocksAreChargedToTheBudgetAndGivenBack) {
  void* a = gfx::GetMem(5000);
  void* b = gfx::GetMem(65535);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(a, 0xAB, 5000);
  std::memset(b, 0xCD, 65535);
  // 655360 - 5000 - 65535 = 584825: the requested sizes are charged exactly, with no rounding and
  // no block header.
  EXPECT_EQ(gfx::MaxAvail(), 655360u - 5000 - 65535);
  EXPECT_EQ(gfx::testing::HeapInUse(), 5000u + 65535);

  gfx::FreeMem(a, 5000);
  EXPECT_EQ(gfx::MaxAvail(), 655360u - 65535);
  gfx::FreeMem(b, 65535);
  EXPECT_EQ(gfx::MaxAvail(), 655360u);
  EXPECT_EQ(gfx::testing::HeapInUse(), 0u);
}

TEST_F(HeapTest, ASmallerBudgetCanBeSpentToTheLastByte) {
  gfx::testing::ResetPlatform({.heap_budget = 3000});
  EXPECT_EQ(gfx::MaxAvail(), 3000u);
  void* a = gfx::GetMem(1000);
  void* b = gfx::GetMem(2000);
  EXPECT_EQ(gfx::MaxAvail(), 0u);
  gfx::FreeMem(a, 1000);
  gfx::FreeMem(b, 2000);
  EXPECT_EQ(gfx::MaxAvail(), 3000u);
}

TEST_F(HeapTest, ZeroBytesCostNothing) {
  void* block = gfx::GetMem(100);
  std::memset(block, 0x5A, 100);
  void* empty = gfx::GetMem(0);
  EXPECT_EQ(gfx::testing::HeapInUse(), 100u);

  // Releasing 0 bytes does nothing, whatever the pointer.
  gfx::FreeMem(block, 0);
  gfx::FreeMem(empty, 0);
  gfx::FreeMem(nullptr, 0);
  // An address GetMem never returned: the size of 0 alone must keep FreeMem away from it.
  alignas(8) static unsigned char not_from_heap[4];
  gfx::FreeMem(not_from_heap, 0);
  EXPECT_EQ(gfx::testing::HeapInUse(), 100u);
  EXPECT_EQ(static_cast<unsigned char*>(block)[99], 0x5A);

  gfx::FreeMem(block, 100);
  EXPECT_EQ(gfx::testing::HeapInUse(), 0u);
}

using HeapDeathTest = HeapTest;

TEST_F(HeapDeathTest, AskingBeyondTheBudgetEndsWithRuntimeError203) {
  // The statement runs in a child process, so its small budget and its unreturned block never
  // reach the parent. 3000 + 1001 is one byte over 4000.
  EXPECT_EXIT(
      {
        gfx::testing::ResetPlatform({.heap_budget = 4000});
        gfx::GetMem(3000);
        gfx::GetMem(1001);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203");
}

}  // namespace
