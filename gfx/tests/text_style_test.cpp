// Text styles: bitmap sizes, the vertical direction, justification, the position
// OutText leaves, stroked text in the write mode, and where user fonts are
// looked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "graphics/fonts/stroke_font.h"

namespace {
using namespace gfx;

// Drives the public text calls and reads the outcome back from the 640 by 480 screen, one byte a
// pixel. BoxOf finds the bounds and the number of pixels of one colour, so a test draws in a known
// colour and compares that box with what TextWidth and TextHeight say or with positions worked out
// by hand. Style, justification, colour and write mode stay set from one call to the next within a
// test, so the order of calls matters; the fixture starts the graphics afresh before each test.
// The parts on stroked fonts are left out when the triplex font is not built in.
struct Box {
  int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1, count = 0;
};

// Starts from an inverted box, which the first match replaces on all sides. If the colour is
// nowhere on the screen, x1 and y1 stay -1 and count stays 0.
Box BoxOf(uint8_t c) {
  Box b;
  auto screen = gfx::testing::Screen();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (screen[static_cast<size_t>(y) * 640 + x] != c) continue;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y), b.count + 1};
    }
  }
  return b;
}

class TextStyleTest : public ::testing::Test {
 protected:
  // Tests that set no colour count on this start: their text then comes out in colour 15, which
  // they pass to BoxOf.
  void SetUp() override { gfx::testing::StartGraphics(); }
};

TEST_F(TextStyleTest, BitmapSizesScaleEveryPixelToABlock) {
  OutTextXY(0, 0, "W");
  const Box one = BoxOf(15);
  for (int16_t size = 2; size <= 10; ++size) {
    ClearDevice();
    SetTextStyle(kDefaultFont, kHorizDir, size);
    EXPECT_EQ(TextWidth("ab"), 16 * size);
    EXPECT_EQ(TextHeight("ab"), 8 * size);
    OutTextXY(0, 0, "W");
    const Box b = BoxOf(15);
    // Each lit pixel becomes a block of size by size, so size 3 lights 9 times as many.
    EXPECT_EQ(b.count, one.count * size * size) << size;
    // Compares the edges just past the last lit column: if that is column 6 at size 1, the edge 7
    // becomes 21 at size 3 and the last lit column is 20.
    EXPECT_EQ(b.x1 + 1, (one.x1 + 1) * size);
  }
  // A size above 10 is stored as 10.
  SetTextStyle(kDefaultFont, kHorizDir, 25);
  EXPECT_EQ(GetTextSettings().charsize, 10);
}

TEST_F(TextStyleTest, SizesPastSixteenBitsAreTheTrueSize) {
  struct Case {
    size_t length;
    int16_t size;
    int32_t width;
  };
  // The width is length * 8 * size, with cases on both sides of the signed 16-bit limit: 4095 * 8
  // = 32760 still fits, 4096 * 8 = 32768 does not. 65536 is one past the unsigned limit.
  const Case cases[] = {
      {4097, 1, 32776}, {4096, 1, 32768}, {8192, 1, 65536}, {5000, 10, 400000}, {4095, 1, 32760},
  };
  for (const Case& c : cases) {
    SetTextStyle(kDefaultFont, kHorizDir, c.size);
    EXPECT_EQ(TextWidth(std::string(c.length, 'W')), c.width) << c.length << " at size " << c.size;
  }
  const auto* font = gfx::detail::BuiltinStrokeFont(kTriplexFont);
  // Comes after the bitmap cases, so those are checked in every build.
  if (font == nullptr) GTEST_SKIP() << "no stroked font is built in";
  SetTextStyle(kTriplexFont, kHorizDir, 0);
  // The smallest of these factors that makes the font taller than 16 bits hold.
  int16_t factor = 1000;
  // With a height of 31 at 1:1, factor 1000 gives 31000, so it doubles to 2000 and 62000. Starting
  // from 1000 the doubling reaches 32000 at most, which still fits int16_t.
  while (factor < 32000 && gfx::detail::StrokeTextHeight(*font, {1, 1, factor, 1}) <= 32767) {
    factor = static_cast<int16_t>(factor * 2);
  }
  SetUserCharSize(1, 1, factor, 1);
  const int32_t tall = gfx::detail::StrokeTextHeight(*font, {1, 1, factor, 1});
  EXPECT_GT(tall, 32767);
  EXPECT_EQ(TextHeight("X"), tall);
  SetUserCharSize(1000, 1, 1, 1);
  const std::string text(4000, 'W');
  const int32_t long_width = gfx::detail::StrokeTextWidth(*font, text, {1000, 1, 1, 1});
  EXPECT_GT(long_width, 65535);
  EXPECT_EQ(TextWidth(text), long_width);
}

TEST_F(TextStyleTest, VerticalTextIsTurnedCounterClockwise) {
  OutTextXY(100, 100, "L");
  // A copy, because the screen is cleared and drawn on again before the two are compared.
  const std::vector<uint8_t> flat(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  ClearDevice();
  SetTextStyle(kDefaultFont, kVertDir, 1);
  OutTextXY(100, 100, "L");
  // Glyph pixel (c, r) of the flat text's box goes to (r, 7 - c) of the turned
  // box: the glyph's left side to the bottom, its top to the left.
  const auto turned = gfx::testing::Screen();
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // For example the top left pixel, c = 0 and r = 0, is looked for at column 100, row 107, the
      // bottom left of the turned box.
      const uint8_t want = flat[static_cast<size_t>(100 + r) * 640 + static_cast<size_t>(100 + c)];
      EXPECT_EQ(turned[static_cast<size_t>(100 + 7 - c) * 640 + static_cast<size_t>(100 + r)], want)
          << c << "," << r;
    }
  }
  // The loop sees only the 8 by 8 box; equal totals show that nothing was lit outside it.
  EXPECT_EQ(BoxOf(15).count, static_cast<int>(std::count(flat.begin(), flat.end(), 15)));
}

TEST_F(TextStyleTest, JustificationPlacesTheBoxAroundThePoint) {
  const struct {
    int16_t h, v;
    int left, top;  // of the 32 x 8 box of "ABCD" justified at (200, 100)
  } kCases[] = {
      {kLeftText, kTopText, 200, 100},   {kCenterText, kTopText, 184, 100},
      {kRightText, kTopText, 168, 100},  {kLeftText, kCenterText, 200, 96},
      {kLeftText, kBottomText, 200, 92}, {kCenterText, kCenterText, 184, 96},
  };
  // The 32 by 8 box moves left by half or all of its width and up by half or all of its height:
  // centred 200 - 16 = 184, right-aligned 200 - 32 = 168, bottom 100 - 8 = 92.
  for (const auto& c : kCases) {
    ClearDevice();
    SetTextJustify(c.h, c.v);
    SetFillStyle(kSolidFill, 15);
    OutTextXY(200, 100, "\xDB\xDB\xDB\xDB");  // full blocks: the box itself
    const Box b = BoxOf(15);
    EXPECT_EQ(b.x0, c.left) << c.h << "," << c.v;
    EXPECT_EQ(b.y0, c.top) << c.h << "," << c.v;
  }
  // 3 is not a horizontal justification, so the call must report an error.
  SetTextJustify(3, 0);
  EXPECT_EQ(GraphResult(), kGrError);
}

TEST_F(TextStyleTest, OutTextMovesOnlyWhenHorizontalAndLeftAligned) {
  MoveTo(10, 10);
  OutText("abc");
  // Three characters of 8 pixels from x = 10 end at 34. The later calls must leave it there.
  EXPECT_EQ(GetX(), 34);
  SetTextJustify(kCenterText, kTopText);
  OutText("abc");
  EXPECT_EQ(GetX(), 34);
  // Back to left alignment first, so that only the vertical direction can be what keeps the
  // position still.
  SetTextJustify(kLeftText, kTopText);
  SetTextStyle(kDefaultFont, kVertDir, 1);
  OutText("abc");
  EXPECT_EQ(GetX(), 34);
  EXPECT_EQ(GetY(), 10);
}

TEST_F(TextStyleTest, TextIsClippedToTheViewport) {
  SetViewport(100, 100, 119, 107, true);
  SetTextStyle(kDefaultFont, kHorizDir, 3);
  // The point counts from the viewport's corner, so the 72 by 24 block runs from (95, 95) to (166,
  // 118). It covers the whole viewport, and what stays lit must be exactly the viewport.
  OutTextXY(-5, -5, "\xDB\xDB\xDB");
  const Box b = BoxOf(15);
  EXPECT_EQ(b.x0, 100);
  EXPECT_EQ(b.y0, 100);
  EXPECT_EQ(b.x1, 119);
  EXPECT_EQ(b.y1, 107);
}

TEST_F(TextStyleTest, StrokedTextFollowsTheWriteModeAndTurns) {
  if (gfx::detail::BuiltinStrokeFont(kTriplexFont) == nullptr) {
    GTEST_SKIP() << "no stroked font is built in yet";
  }
  const std::vector<uint8_t> before(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  const int16_t w = TextWidth("Hello"), h = TextHeight("Hello");
  EXPECT_GT(w, 0);
  SetWriteMode(kXorMode);
  SetColor(12);
  OutTextXY(50, 50, "Hello");
  const Box drawn = BoxOf(12);
  EXPECT_GE(drawn.x0, 50);
  EXPECT_LT(drawn.x1, 50 + w);
  // The same text a second time in XOR mode undoes the first, so the screen must equal the copy
  // taken before. That also leaves no pixel of colour 12 to disturb the box of the vertical text
  // below.
  OutTextXY(50, 50, "Hello");
  EXPECT_EQ(std::vector<uint8_t>(gfx::testing::Screen().begin(), gfx::testing::Screen().end()),
            before);
  SetWriteMode(kCopyMode);
  SetTextStyle(kTriplexFont, kVertDir, 4);
  OutTextXY(300, 300, "Hello");
  const Box turned = BoxOf(12);
  // Turned text swaps its measures: the height bounds its extent in x and the width its extent in
  // y.
  EXPECT_LE(turned.x1 - turned.x0, h);
  EXPECT_LE(turned.y1 - turned.y0, w);
  EXPECT_GT(turned.y1 - turned.y0, turned.x1 - turned.x0);
  SetTextStyle(kTriplexFont, kHorizDir, 0);
  SetUserCharSize(2, 1, 1, 1);
  const int16_t wide = TextWidth("Hello");
  SetUserCharSize(1, 1, 1, 1);
  EXPECT_GT(wide, TextWidth("Hello"));
}

// SetUserCharSize right after SetTextStyle, as classic examples call it to draw a
// narrow and a wide word: what the next text measures and draws.
struct UserSizeCase {
  int16_t mult_x, div_x, mult_y, div_y;
  double width_factor, height_factor;  // against size 4, the 1:1 size
};

// Parameters come through WithParamInterface because TextStyleTest is already a Test;
// TestWithParam would bring in that base a second time.
class UserCharSizeTest : public TextStyleTest,
                         public ::testing::WithParamInterface<UserSizeCase> {};

TEST_P(UserCharSizeTest, TakesEffectAtOnceOnTheStrokedFont) {
  if (gfx::detail::BuiltinStrokeFont(kTriplexFont) == nullptr) GTEST_SKIP() << "no stroked font";
  const UserSizeCase& c = GetParam();
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  const double w4 = TextWidth("Wide"), h4 = TextHeight("Wide");
  SetUserCharSize(c.mult_x, c.div_x, c.mult_y, c.div_y);
  // Setting user factors on a stroked font switches the size to 0, the value that stands for them.
  EXPECT_EQ(GetTextSettings().charsize, 0);
  EXPECT_NEAR(TextWidth("Wide"), w4 * c.width_factor, 2);
  EXPECT_NEAR(TextHeight("Wide"), h4 * c.height_factor, 2);
  SetColor(13);
  OutTextXY(20, 20, "Wide");
  const Box drawn = BoxOf(13);
  EXPECT_LT(drawn.x1, 20 + TextWidth("Wide"));
  // Shows that the drawing, not only the measuring, uses the factors. At a width factor of 2 the
  // ink must span more than 1.5 times the width at size 4, which unstretched text cannot do; the
  // check above catches a narrow word drawn too wide.
  EXPECT_GT(drawn.x1 - drawn.x0 + 1, (w4 * c.width_factor) * 0.75);
  // Size 0 keeps the factors.
  SetTextStyle(kTriplexFont, kHorizDir, 0);
  EXPECT_NEAR(TextWidth("Wide"), w4 * c.width_factor, 2);
}

INSTANTIATE_TEST_SUITE_P(Factors, UserCharSizeTest,
                         ::testing::Values(UserSizeCase{1, 2, 1, 1, 0.5, 1.0},
                                           UserSizeCase{2, 1, 1, 1, 2.0, 1.0},
                                           UserSizeCase{1, 1, 3, 2, 1.0, 1.5},
                                           UserSizeCase{3, 1, 1, 2, 3.0, 0.5}));

TEST_F(TextStyleTest, UserCharSizeLeavesTheBitmapFontAndRefusalsAlone) {
  SetTextStyle(kDefaultFont, kHorizDir, 2);
  SetUserCharSize(3, 1, 3, 1);
  EXPECT_EQ(GetTextSettings().charsize, 2);
  // Still 2 characters * 8 pixels * size 2: the factors do not touch the bitmap font.
  EXPECT_EQ(TextWidth("ab"), 32);
  if (gfx::detail::BuiltinStrokeFont(kTriplexFont) == nullptr) return;
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  const int16_t w4 = TextWidth("ab");
  // A factor of 0 is refused as a whole, leaving both the size and the measured width as they
  // were.
  SetUserCharSize(0, 1, 1, 1);
  EXPECT_EQ(GraphResult(), kGrError);
  EXPECT_EQ(GetTextSettings().charsize, 4);
  EXPECT_EQ(TextWidth("ab"), w4);
}

TEST_F(TextStyleTest, UserFontsAreLookedForHereThenInTheInitGraphPath) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("fonts" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir / "MINE.CHR").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Deliberately no valid font, so the error tells the two cases apart: not found at all, or
    // found and then refused.
    std::fputs("not a font at all", f);
    std::fclose(f);
  }
  // Not in the current directory and no path: not found.
  EXPECT_EQ(InstallUserFont("MINE.CHR"), kGrFontNotFound);
  int16_t driver = kDetect, mode = 0;
  InitGraph(driver, mode, dir.string());
  // Found in the path, and refused for what it holds.
  EXPECT_EQ(InstallUserFont("MINE.CHR"), kGrInvalidFont);
  EXPECT_EQ(GraphResult(), kGrInvalidFont);
  std::filesystem::remove_all(dir);
}

}  // namespace
