// The virtual clock's pacing arithmetic.
#include "console/clock.h"

#include <gtest/gtest.h>

namespace {
using namespace gfx::detail;

// Moves one shared virtual clock by transfer charges and by direct advances, then reads it in
// whole microseconds; each test starts from zero at 262144 bytes per second.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClockReset();
    ClockSetSpeed(262144);
  }
  void TearDown() override { ClockSetSpeed(262144); }
};

TEST_F(ClockTest, TransferOfNBytesAtSpeedVTakesNOverVSeconds) {
  ClockSetSpeed(1000);
  ClockChargeTransfer(1500);
  EXPECT_EQ(ClockNow(), 1'500'000u);
  ClockSetSpeed(262144);
  // Charges add up, so without this reset the next reading would be 2,500,000.
  ClockReset();
  ClockChargeTransfer(262144);
  EXPECT_EQ(ClockNow(), 1'000'000u);
}

TEST_F(ClockTest, FractionsOfAMicrosecondAreKept) {
  ClockSetSpeed(3'000'000);  // a third of a microsecond per byte
  // Each charge is worth a third of a microsecond; rounding each one down would leave 0 instead of
  // 1000.
  for (int i = 0; i < 3000; ++i) ClockChargeTransfer(1);
  EXPECT_EQ(ClockNow(), 1000u);
}

TEST_F(ClockTest, MaxSpeedAdvancesNothing) {
  ClockSetSpeed(0);
  ClockChargeTransfer(65535);
  EXPECT_EQ(ClockNow(), 0u);
}

TEST_F(ClockTest, AdvanceToNeverGoesBack) {
  ClockAdvance(500);
  ClockAdvanceTo(200);
  EXPECT_EQ(ClockNow(), 500u);
  ClockAdvanceTo(900);
  EXPECT_EQ(ClockNow(), 900u);
}

}  // namespace
