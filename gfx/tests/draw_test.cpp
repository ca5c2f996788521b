// Bars, outlines and pixels as a user sees them on the frame buffer.
#include <gtest/gtest.h>

#include <array>

#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {
using namespace gfx;

// Draws through the public calls and then reads the frame buffer back, one byte per pixel. The
// fixture restarts graphics before each test, which gives a black screen and default styles.
// Single pixels are checked for position and whole-screen counts for stray or lost ones. The
// parameterised suites reuse the fixture for clipping and for pattern bitmaps, while the last two
// tests run without it because they expect the process to end.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
  // Rows are 640 bytes apart, so (10, 20) is byte 12810. Nothing checks the range here, so callers
  // must pass on-screen coordinates.
  static uint8_t At(int x, int y) {
    return gfx::testing::Screen()[static_cast<size_t>(y) * 640 + x];
  }
  // Scans the whole screen, so a test must pick a colour that nothing else on it has.
  static int CountColour(uint8_t c) {
    int n = 0;
    for (uint8_t p : gfx::testing::Screen()) n += p == c;
    return n;
  }
};

TEST_F(DrawTest, DefaultsAfterInitGraph) {
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(CountColour(0), 640 * 480);
  Bar(0, 0, 1, 1);  // default fill: solid white
  EXPECT_EQ(At(1, 1), 15);
}

TEST_F(DrawTest, SolidBarFillsExactlyItsRectangle) {
  SetFillStyle(kSolidFill, 4);
  Bar(10, 20, 29, 24);
  // Both corners are part of the bar: 10 to 29 is 20 columns and 20 to 24 is 5 rows.
  EXPECT_EQ(CountColour(4), 20 * 5);
  EXPECT_EQ(At(10, 20), 4);
  EXPECT_EQ(At(29, 24), 4);
  EXPECT_EQ(At(9, 20), 0);
  EXPECT_EQ(At(30, 24), 0);
  EXPECT_EQ(At(10, 25), 0);
}

TEST_F(DrawTest, CornersInAnyOrder) {
  SetFillStyle(kSolidFill, 3);
  Bar(29, 24, 10, 20);
  EXPECT_EQ(CountColour(3), 20 * 5);
}

// Corners as passed to Bar, and the number of pixels that should remain after clipping to 640 by
// 480.
struct ClipCase {
  int16_t x1, y1, x2, y2;
  int expected_pixels;
};

class BarClipTest : public DrawTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BarClipTest, ClipsAtEveryEdge) {
  const ClipCase& c = GetParam();
  SetFillStyle(kSolidFill, 9);
  Bar(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(CountColour(9), c.expected_pixels);
}

// For the left edge, columns -5 to 4 keep only 0 to 4, hence 5 by 10. The full-range case spans
// 65536 columns, a width that 16-bit arithmetic can't hold.
INSTANTIATE_TEST_SUITE_P(Edges, BarClipTest,
                         ::testing::Values(ClipCase{-5, 10, 4, 19, 5 * 10},        // left
                                           ClipCase{635, 10, 700, 19, 5 * 10},     // right
                                           ClipCase{10, -3, 19, 2, 10 * 3},        // top
                                           ClipCase{10, 470, 19, 32767, 10 * 10},  // bottom
                                           ClipCase{-32768, -32768, 32767, 32767, 640 * 480},
                                           ClipCase{700, 10, 800, 20, 0}));

TEST_F(DrawTest, RectangleIsOnePixelWideOnAllFourSides) {
  SetColor(14);
  Rectangle(100, 50, 109, 59);
  // A 10 by 10 outline has 4 * 10 pixels less the 4 corners counted twice, which is 36.
  EXPECT_EQ(CountColour(14), 4 * 9);
  for (int i = 100; i <= 109; ++i) {
    EXPECT_EQ(At(i, 50), 14);
    EXPECT_EQ(At(i, 59), 14);
  }
  for (int j = 50; j <= 59; ++j) {
    EXPECT_EQ(At(100, j), 14);
    EXPECT_EQ(At(109, j), 14);
  }
  EXPECT_EQ(At(101, 51), 0);
  EXPECT_EQ(At(108, 58), 0);
}

TEST_F(DrawTest, RectangleClipsAndDegeneratesToLines) {
  SetColor(2);
  // Clamping the corners to the screen instead of clipping the sides would draw a border here.
  Rectangle(-10, -10, 639 + 10, 479 + 10);  // every side off the screen
  EXPECT_EQ(CountColour(2), 0);
  Rectangle(5, 5, 5, 9);  // a vertical line
  EXPECT_EQ(CountColour(2), 5);
  // Columns 10 to 20 make 11 pixels; they miss the vertical line, so the counts add.
  Rectangle(20, 7, 10, 7);  // crossed corners: a horizontal line
  EXPECT_EQ(CountColour(2), 5 + 11);
}

TEST_F(DrawTest, PatternsTileAcrossNeighbouringBars) {
  for (uint16_t pattern = 0; pattern <= 11; ++pattern) {
    gfx::testing::StartGraphics();
    SetFillStyle(pattern, 5);
    Bar(0, 0, 63, 63);
    // The same area as two bars that touch, somewhere else on the 8-pixel grid.
    Bar(80, 0, 107, 63);
    // 80 is a multiple of 8, so x and x + 80 share a pattern column. The seam at 108 falls 4
    // pixels into a tile, so a pattern restarted at each bar's left edge would mismatch.
    Bar(108, 0, 143, 63);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        ASSERT_EQ(At(x, y), At(x + 80, y)) << "pattern " << pattern << " at " << x << "," << y;
      }
    }
  }
}

// The classic driver's bitmaps, which classic pictures are drawn with.
struct ClassicPattern {
  uint16_t pattern;
  std::array<uint8_t, 8> rows;
};

class ClassicPatternTest : public DrawTest, public ::testing::WithParamInterface<ClassicPattern> {};

TEST_P(ClassicPatternTest, RowsAreTheClassicBitmapAnchoredToTheScreen) {
  const ClassicPattern& c = GetParam();
  SetFillStyle(c.pattern, 12);
  // Off the 8-pixel grid, so a bar-relative pattern would show.
  Bar(3, 5, 42, 36);
  for (int y = 5; y <= 36; ++y) {
    for (int x = 3; x <= 42; ++x) {
      // The top bit is the leftmost pixel of a tile. For kLtSlashFill at (10, 5), row 5 is 0x20
      // and the shift is 7 - 2 = 5, which gives 1, so that pixel is colour 12.
      const bool set = ((c.rows[static_cast<size_t>(y % 8)] >> (7 - x % 8)) & 1) != 0;
      ASSERT_EQ(At(x, y), set ? 12 : 0) << "pattern " << c.pattern << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, ClassicPatternTest,
    ::testing::Values(
        ClassicPattern{kLineFill, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        ClassicPattern{kLtSlashFill, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        ClassicPattern{kSlashFill, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
        ClassicPattern{kBkSlashFill, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
        ClassicPattern{kLtBkSlashFill, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
        ClassicPattern{kHatchFill, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
        ClassicPattern{kXHatchFill, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
        ClassicPattern{kInterleaveFill, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
        ClassicPattern{kWideDotFill, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
        ClassicPattern{kCloseDotFill, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}}));

TEST_F(DrawTest, PatternsUseFillColourAndBlack) {
  SetFillStyle(kXHatchFill, 15);
  Bar(0, 0, 639, 479);
  int white = CountColour(15);
  // Guards the sum below, which an all-black screen would also satisfy.
  EXPECT_GT(white, 0);
  EXPECT_EQ(white + CountColour(0), 640 * 480);
  // The empty fill ignores its colour and paints black, so it must erase the hatch already there.
  SetFillStyle(kEmptyFill, 15);
  Bar(0, 0, 639, 479);
  EXPECT_EQ(CountColour(0), 640 * 480);
}

TEST_F(DrawTest, PatternsDiffer) {
  std::vector<std::vector<uint8_t>> seen;
  for (uint16_t pattern = 0; pattern <= 11; ++pattern) {
    SetFillStyle(pattern, 1);
    // Unset pattern bits are painted black, so each bar fully replaces the previous tile and no
    // restart is needed.
    Bar(0, 0, 7, 7);
    std::vector<uint8_t> tile;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) tile.push_back(At(x, y));
    for (const auto& other : seen) EXPECT_NE(tile, other) << "pattern " << pattern;
    seen.push_back(tile);
  }
}

TEST_F(DrawTest, BadPatternKeepsTheFill) {
  SetFillStyle(kSolidFill, 6);
  // 12 is one past the last pattern. The whole call is ignored, colour included, so the pixel
  // stays 6 and not 1.
  SetFillStyle(12, 1);
  Bar(0, 0, 0, 0);
  EXPECT_EQ(At(0, 0), 6);
}

TEST_F(DrawTest, OnlyLowFourBitsOfColoursCount) {
  // 0x13 keeps its low four bits, 3; likewise 0xFE becomes 14.
  SetFillStyle(kSolidFill, 0x13);
  Bar(0, 0, 0, 0);
  EXPECT_EQ(At(0, 0), 3);
  SetColor(0xFE);
  PutPixel(1, 0, 0xFE);
  EXPECT_EQ(GetPixel(1, 0), 14);
  // Reading off the screen gives 0.
  EXPECT_EQ(GetPixel(-1, 0), 0);
}

// The statement runs in a child process, whose exit code and error output are matched. The reset
// leaves graphics uninitialised there, whatever ran earlier.
TEST(DrawWithoutGraphics, EndsWithTheBgiLine) {
  EXPECT_EXIT(
      {
        gfx::testing::ResetPlatform();
        Bar(0, 0, 1, 1);
      },
      ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
}

// Closing returns to the uninitialised state, where even SetColor, which draws nothing, ends the
// program.
TEST(DrawWithoutGraphics, AfterCloseGraphToo) {
  EXPECT_EXIT(
      {
        gfx::testing::StartGraphics();
        CloseGraph();
        SetColor(1);
      },
      ::testing::ExitedWithCode(1), "BGI Error");
}

}  // namespace
