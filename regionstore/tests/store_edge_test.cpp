// Rectangles at the edges of the 16-bit plane: stored and recalled like any
// other, in every order, or refused with a code that says why; and recalls that
// fail give the heap back.
#include <cstdint>
#include <string>

#include "store_fixture.h"

namespace regionstore {
namespace {

using fixture::Bytes;

struct EdgeCase {
  const char* name;
  int16_t x1, y1, x2, y2;
};

class EdgeRectangleTest : public fixture::StoreTest,
                          public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeRectangleTest, GoesToDiskAndComesBackInEveryOrder) {
  const EdgeCase& c = GetParam();
  Paint();
  const Bytes before = Snapshot();
  for (uint16_t order = 0; order < 8; ++order) {
    for (uint16_t coded : {uint16_t{0}, kModeCoded}) {
      const uint16_t mode = order | coded | kModeToDisk;
      SCOPED_TRACE("mode " + std::to_string(mode));
      ASSERT_TRUE(StoreRegion(7, 2, c.x1, c.y1, c.x2, c.y2, mode)) << "StoreError " << StoreError;
      ClearScreen();
      ASSERT_TRUE(RecallRegion(7, 2, true)) << "StoreError " << StoreError;
      ExpectOnlyRegion(before, {c.x1, c.y1, c.x2, c.y2});
      gfx::testing::ResetPlatform({.transfer_speed = 0});
      Start({.transfer_speed = 0});
      Paint();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeRectangleTest,
                         ::testing::Values(EdgeCase{"LastRow", 0, 32767, 100, 32767},
                                           EdgeCase{"LastColumn", 32767, 0, 32767, 10},
                                           EdgeCase{"LastPixel", 32767, 32767, 32767, 32767},
                                           EdgeCase{"FirstPixel", -32768, -32768, -32768, -32768},
                                           EdgeCase{"RowsToTheLastRow", 0, 32700, 639, 32767},
                                           EdgeCase{"ColumnsToTheLastColumn", 32700, 0, 32767, 479},
                                           EdgeCase{"AcrossTheScreensCorner", -20, -20, 30, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

class TooLargeTest : public fixture::StoreTest {};

// No strip of two rows (columns) of some of these fits a 16-bit buffer.
TEST_F(TooLargeTest, ReversedOrTooLargeForAnyStripAreRefusedAsBad) {
  struct Case {
    int16_t x1, y1, x2, y2;
    uint16_t mode;
    bool stored;
  };
  const Case cases[] = {
      {0, 0, 10, 16381, PullRight, true},   // 6 + 4 * 16382 = 65534 bytes a band
      {0, 0, 10, 16382, PullRight, false},  // 65538
      {0, 0, 10, 20000, PullDown, true},    // rows: a band of 22 bytes
      {-32768, 0, 32767, 1, PullDown, false},
      {-32768, 0, 32767, 1, PullLeft, true},
      {-32768, -32768, 32767, 32767, ExpandHorizontal, false},
      {10, 100, 20, 50, PullDown | kModeToDisk, false},  // reversed across the strips
      {100, 10, 50, 20, PullDown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) +
                 "," + std::to_string(c.y2) + " mode " + std::to_string(c.mode));
    StoreError = kNoError;
    EXPECT_EQ(StoreRegion(3, 1, c.x1, c.y1, c.x2, c.y2, c.mode), c.stored);
    EXPECT_EQ(StoreError, c.stored ? kNoError : kBadRectangle);
    EXPECT_EQ(SwapExists(3), c.stored);
    if (c.stored) {
      EXPECT_TRUE(RecallRegion(3, 1, true)) << StoreError;
    }
  }
}

}  // namespace
}  // namespace regionstore
