/*
 * Checks number text and the screen counter at zero, around the sign change and at both ends of
 * the signed 16-bit range, where the counter must wrap.
 */
#include <gtest/gtest.h>

#include "window_stack.h"
#include "winstack/error_line.h"

namespace {

TEST(NumStr, SignedSixteenBitValues) {
  const struct {
    int16_t n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}, {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(winstack::NumStr(c.n), c.text);
}

TEST(ScreenCounter, WrapsFrom32767ToMinus32768) {
  EXPECT_EQ(winstack::NextScreen(0), 1);
  EXPECT_EQ(winstack::NextScreen(32767), -32768);
  EXPECT_EQ(winstack::NextScreen(-1), 0);
}

}  // namespace
