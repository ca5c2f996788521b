/*
 * Checks Random by its output alone: the fixture resets the platform before each test, and the
 * tests then draw runs of numbers to compare a repeated sequence, the range and its coverage, and
 * the zero limit.
 */
#include "gfx/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "gfx/testing.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::ResetPlatform(); }

  static std::vector<uint16_t> Draw(uint16_t n, int count) {
    std::vector<uint16_t> v;
    for (int i = 0; i < count; ++i) v.push_back(gfx::Random(n));
    return v;
  }
};

TEST_F(RandomTest, TheSequenceRepeatsAfterAReset) {
  const auto first = Draw(1000, 200);
  gfx::testing::ResetPlatform();
  EXPECT_EQ(Draw(1000, 200), first);
  // Not a constant or a short cycle.
  EXPECT_GT(std::set<uint16_t>(first.begin(), first.end()).size(), 150u);
}

TEST_F(RandomTest, EveryNumberLiesInRangeAndEveryValueComesUp) {
  for (const uint16_t n : {1, 2, 3, 14, 100, 65535}) {
    SCOPED_TRACE(n);
    const auto v = Draw(n, 4000);
    std::set<uint16_t> seen(v.begin(), v.end());
    EXPECT_LT(*seen.rbegin(), n);
    // At n = 100 the 4000 draws average 40 for each value, so none should be missing; 65535 has
    // more values than there are draws.
    if (n <= 100) {
      EXPECT_EQ(seen.size(), n);
    }
    if (n > 1) {
      // Both halves of the range, so the top bits are not stuck.
      EXPECT_GE(*seen.rbegin(), n / 2);
      EXPECT_LT(*seen.begin(), n / 2);
    }
  }
}

TEST_F(RandomTest, ZeroGivesZero) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(gfx::Random(0), 0);
}

}  // namespace
