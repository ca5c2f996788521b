// What the boxes of a screen look like, checked in-process on the frame buffer.
#include <gtest/gtest.h>

#include <regex>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "program_run.h"
#include "regionstore/store.h"
#include "window_stack.h"

namespace {
namespace gt = gfx::testing;

// Holds corners read back from the trace as plain int, apart from winstack::Box with its 16-bit
// fields.
struct Box {
  int x1, y1, x2, y2;
};

// Starts each test with a released heap, fresh graphics and a fresh store. SwapDir is shared by
// the whole process, so it points into the test's own directory and is cleared again afterwards.
class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gt::ReleaseHeap();
    gt::StartGraphics({.transfer_speed = 0});
    regionstore::InitStore();
    regionstore::SwapDir = dir_.path() + "/";
  }
  void TearDown() override {
    regionstore::SwapDir.clear();
    gt::ReleaseHeap();
  }
  regionfx_test::TempDir dir_;
};

// Reads the corners out of trace lines such as "Rectangle(10,20,110,90)". The pattern allows a
// minus sign, so a corner off the screen is parsed and then fails the range checks of the test.
std::vector<Box> BoxesOf(const std::vector<std::string>& rectangles) {
  std::vector<Box> boxes;
  std::regex re(R"(Rectangle\((-?\d+),(-?\d+),(-?\d+),(-?\d+)\))");
  for (const std::string& r : rectangles) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(r, m, re)) << r;
    boxes.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
  }
  return boxes;
}

TEST_F(BoxesTest, EightBoxesInsideTheScreenWithOutlineAndThreeTextLines) {
  winstack::DrawBackground();
  winstack::DrawStatusLine(0);
  // The trace starts after the background and status line, so the counts below cover OpenBoxes
  // alone: 8 outlines and 8 x 3 = 24 texts.
  gt::CallTrace trace;
  winstack::OpenBoxes();
  std::vector<Box> boxes = BoxesOf(trace.Only({"Rectangle"}));
  ASSERT_EQ(boxes.size(), 8u);
  std::vector<std::string> texts = trace.Only({"OutTextXY"});
  ASSERT_EQ(texts.size(), 24u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    EXPECT_GE(b.x1, 0);
    EXPECT_LE(b.x2, 636);
    EXPECT_GE(b.y1, 0);
    // The largest y2 is 238 + 198 + 40 = 476, from the greatest value of each random number in
    // NextBox.
    EXPECT_LE(b.y2, 476);
    EXPECT_GE(b.x2 - b.x1 + 1, 81);
    EXPECT_LE(b.x2 - b.x1 + 1, 319);
    EXPECT_GE(b.y2 - b.y1 + 1, 41);
    EXPECT_LE(b.y2 - b.y1 + 1, 239);
    // Builds the start of the expected call: for a box at 100,50 the second line, at(10), gives
    // "102,60,".
    auto at = [&](int dy) {
      return std::to_string(b.x1 + 2) + "," + std::to_string(b.y1 + dy) + ",";
    };
    EXPECT_EQ(texts[i * 3], "OutTextXY(" + at(2) + "\"" + std::to_string(i) + "\")");
    EXPECT_EQ(texts[i * 3 + 1], "OutTextXY(" + at(10) + "\"" + std::to_string(b.x1) + " " +
                                    std::to_string(b.y1) + "\")");
    EXPECT_EQ(texts[i * 3 + 2], "OutTextXY(" + at(18) + "\"" + std::to_string(b.x2) + " " +
                                    std::to_string(b.y2) + "\")");
  }
  // The top box is whole on the screen: its outline runs round all four sides in one
  // colour, and its text lines are white.
  const Box& top = boxes.back();
  // The bottom left corner serves as the sample because the text starts two pixels further right
  // and ends well above it.
  uint8_t outline = gfx::GetPixel(static_cast<int16_t>(top.x1), static_cast<int16_t>(top.y2));
  for (int x = top.x1; x <= top.x2; ++x) {
    EXPECT_EQ(gfx::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(top.y2)), outline);
  }
  // The three text lines of 8 pixels each fill y1 + 2 to y1 + 25, so the side columns are checked
  // from the row below them.
  for (int y = top.y1 + 26; y <= top.y2; ++y) {
    EXPECT_EQ(gfx::GetPixel(static_cast<int16_t>(top.x1), static_cast<int16_t>(y)), outline);
    EXPECT_EQ(gfx::GetPixel(static_cast<int16_t>(top.x2), static_cast<int16_t>(y)), outline);
  }
  // Each band is one text line high and three characters wide. Nothing else in a box is drawn in
  // 15, so white pixels there belong to the text.
  for (int line = 0; line < 3; ++line) {
    int white = 0;
    for (int y = top.y1 + 2 + line * 8; y < top.y1 + 10 + line * 8; ++y)
      for (int x = top.x1 + 2; x < top.x1 + 2 + 8 * 3; ++x)
        white += gfx::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == 15;
    EXPECT_GT(white, 4) << "text line " << line;
  }
}

TEST_F(BoxesTest, ClosingRestoresTheScreenExactly) {
  winstack::DrawBackground();
  winstack::DrawStatusLine(0);
  // A copy is needed, since the boxes are drawn into the very buffer that Screen gives.
  std::vector<uint8_t> before(gt::Screen().begin(), gt::Screen().end());
  // Each round draws different random boxes, and a leftover from one would still be there at the
  // next comparison.
  for (int screen = 0; screen < 3; ++screen) {
    winstack::OpenBoxes();
    winstack::CloseBoxes();
    ASSERT_TRUE(std::equal(before.begin(), before.end(), gt::Screen().begin())) << screen;
  }
}

TEST_F(BoxesTest, RunsAreRepeatable) {
  // Starts everything again before opening the boxes. Fill styles and colours are traced along
  // with the corners, so all the random numbers a box uses are compared, not just its place.
  auto first_boxes = [] {
    gt::ReleaseHeap();
    gt::StartGraphics({.transfer_speed = 0});
    regionstore::InitStore();
    gt::CallTrace trace;
    winstack::OpenBoxes();
    return trace.Only({"Rectangle", "SetFillStyle", "SetColor"});
  };
  std::vector<std::string> a = first_boxes();
  EXPECT_EQ(a, first_boxes());
}

}  // namespace
