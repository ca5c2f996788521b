// Text placement on the 8-pixel grid.
#include <gtest/gtest.h>

#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {
using namespace gfx;

// Draws short strings in a chosen colour, then checks the result through the library's own queries
// (TextWidth, GetX, GetPixel) or by scanning the whole frame with BoxOf. The scan knows only
// colour, so text must be drawn in one that nothing else on the screen uses.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
  // Bounding box of the pixels of colour c.
  struct Box {
    // The start values lie outside the 640 x 480 screen, so the first match replaces all four;
    // with no match, count stays 0.
    int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1, count = 0;
  };
  static Box BoxOf(uint8_t c) {
    Box b;
    auto screen = gfx::testing::Screen();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen[static_cast<size_t>(y) * 640 + x] != c) continue;
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
        ++b.count;
      }
    }
    return b;
  }
};

TEST_F(TextTest, Measures) {
  EXPECT_EQ(TextWidth("X"), 8);
  EXPECT_EQ(TextWidth("Screen: 0"), 72);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextHeight("X"), 8);
}

TEST_F(TextTest, GlyphsStayInsideTheirCells) {
  SetColor(14);
  OutTextXY(16, 24, "HWM");
  Box b = BoxOf(14);
  ASSERT_GT(b.count, 0);
  EXPECT_GE(b.x0, 16);
  EXPECT_LE(b.x1, 16 + 3 * 8 - 1);
  EXPECT_GE(b.y0, 24);
  EXPECT_LE(b.y1, 24 + 7);
}

TEST_F(TextTest, OutTextAdvancesTheCurrentPositionOutTextXYDoesNot) {
  MoveTo(8, 8);
  OutText("abc");
  EXPECT_EQ(GetX(), 32);
  EXPECT_EQ(GetY(), 8);
  OutTextXY(100, 100, "abc");
  EXPECT_EQ(GetX(), 32);
}

TEST_F(TextTest, SameTextSamePixelsOneCellApart) {
  SetColor(15);
  OutTextXY(0, 0, "Q");
  OutTextXY(8, 0, "Q");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(x, y), GetPixel(x + 8, y)) << x << "," << y;
}

TEST_F(TextTest, OnlySetPixelsAreDrawn) {
  SetFillStyle(kSolidFill, 4);
  Bar(0, 0, 7, 7);
  SetColor(15);
  OutTextXY(0, 0, "i");
  Box red = BoxOf(4);
  // The bar fills 64 pixels, so more than 32 left means the glyph covered less than half of its
  // cell.
  EXPECT_GT(red.count, 32);  // the background shows between the strokes
  EXPECT_GT(BoxOf(15).count, 0);
}

TEST_F(TextTest, ClipsAtTheEdges) {
  SetColor(15);
  OutTextXY(-4, -4, "W");
  OutTextXY(636, 476, "W");
  Box b = BoxOf(15);
  EXPECT_GE(b.x0, 0);
  EXPECT_LE(b.x1, 639);
  MoveTo(600, 0);
  OutText(std::string(300, 'M'));  // runs far off the right edge
  // The position is not clipped with the pixels: 600 + 2400 = 3000, which still fits in int16_t.
  EXPECT_EQ(GetX(), static_cast<int16_t>(600 + 300 * 8));
}

}  // namespace
