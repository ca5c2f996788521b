#include "framed_bar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gfx/testing.h"

namespace {

using Calls = std::vector<std::string>;

struct FramedCase {
  uint16_t mode;
  Calls calls;
};

TEST(FramedBarTest, DrawsBarThenOutlinesCrowdingTowardsTheEdge) {
  const FramedCase cases[] = {
      // m = 4
      {0x80,
       {"Bar(0,0,320,200)", "Rectangle(11,7,309,193)", "Rectangle(31,20,289,180)",
        "Rectangle(71,45,249,155)", "Rectangle(151,95,169,105)"}},
      // m = 7: the innermost outline crosses over (bottom above top) and is drawn anyway.
      {0xE0,
       {"Bar(0,0,320,200)", "Rectangle(2,2,318,198)", "Rectangle(5,4,315,196)",
        "Rectangle(10,7,310,193)", "Rectangle(20,13,300,187)", "Rectangle(40,26,280,174)",
        "Rectangle(80,51,240,149)", "Rectangle(160,101,160,99)"}},
      // Bits outside 5..7 choose no outlines.
      {0xFF1F, {"Bar(0,0,320,200)"}},
      {0x0F80,
       {"Bar(0,0,320,200)", "Rectangle(11,7,309,193)", "Rectangle(31,20,289,180)",
        "Rectangle(71,45,249,155)", "Rectangle(151,95,169,105)"}},
  };
  gfx::testing::StartGraphics();
  for (const FramedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
    gfx::testing::CallTrace trace;
    boxfx::FramedBar(0, 0, 320, 200, c.mode);
    EXPECT_EQ(trace.Calls(), c.calls);
  }
}

TEST(FramedBarTest, WidthIsAnUnsignedWordAndCornersWrap) {
  // x2 - x1 is -20000 as a signed word but 45536 here: ix = 22768 - 11384, and the left
  // corner 30000 + 11385 wraps past 32767.
  gfx::testing::StartGraphics();
  gfx::testing::CallTrace trace;
  boxfx::FramedBar(30000, 0, 10000, 0, 0x20);  // m = 1
  EXPECT_EQ(trace.Calls(), (Calls{"Bar(30000,0,10000,0)", "Rectangle(-24151,1,-1385,-1)"}));
}

}  // namespace
