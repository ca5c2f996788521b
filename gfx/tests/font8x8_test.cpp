// The built-in 8 x 8 font: every glyph on its cell, the printable ones readable
// apart, the line-drawing ones joining their neighbours.
#include "graphics/fonts/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {
using gfx::detail::kFont8x8;

using Rows = std::array<uint8_t, 8>;

Rows GlyphRows(int code) {
  Rows rows{};
  for (int r = 0; r < 8; ++r) rows[static_cast<size_t>(r)] = kFont8x8[code][r];
  return rows;
}

bool Lit(int code, int row, int column) { return ((kFont8x8[code][row] >> (7 - column)) & 1) != 0; }

TEST(Font8x8, EveryGlyphDrawsExactlyItsBitsInsideItsCell) {
  gfx::testing::StartGraphics();
  constexpr int kX = 300, kY = 200;
  for (int code = 0; code < 256; ++code) {
    gfx::SetFillStyle(gfx::kSolidFill, 0);
    gfx::Bar(0, 0, 639, 479);
    gfx::SetColor(15);
    gfx::OutTextXY(kX, kY, std::string(1, static_cast<char>(code)));
    auto screen = gfx::testing::Screen();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool in_cell = x >= kX && x < kX + 8 && y >= kY && y < kY + 8;
        const bool expected = in_cell && Lit(code, y - kY, x - kX);
        ASSERT_EQ(screen[static_cast<size_t>(y) * 640 + x] == 15, expected)
            << "code " << code << " at " << x << "," << y;
      }
    }
  }
}

TEST(Font8x8, PrintableGlyphsAreNonEmptyAndDistinct) {
  std::set<Rows> seen;
  for (int code = 0x21; code <= 0x7E; ++code) {
    const Rows rows = GlyphRows(code);
    EXPECT_NE(rows, Rows{}) << "code " << code;
    EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats another glyph";
  }
}

TEST(Font8x8, OnlyTheSpacesAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = GlyphRows(code) == Rows{};
    EXPECT_EQ(blank, code == 0x00 || code == 0x20 || code == 0xFF) << "code " << code;
  }
}

// Shapes whose place in the table is certain: a shifted table fails here.
TEST(Font8x8, BlocksAndLinesSitAtTheirCodes) {
  struct Case {
    int code;
    Rows rows;
  };
  const Case cases[] = {
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
      {0xDC, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},              // lower half
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},              // upper half
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
      {0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right half
      {0xC4, {0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},                    // single horizontal
      {0xCD, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}},                    // double horizontal
      {0xB3, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},  // single vertical
      {0xBA, {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}},  // double vertical
      {0x5F, {0, 0, 0, 0, 0, 0, 0, 0xFF}},                       // low line
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphRows(c.code), c.rows) << "code " << c.code;
}

// A line leaves a box-drawing cell only where a single (rows or columns 3-4) or
// double (2 and 5) line of its neighbour comes in, so frames join seamlessly.
TEST(Font8x8, BoxDrawingLinesLeaveTheCellAtTheJoiningPlaces) {
  const std::set<std::set<int>> joins = {{}, {3, 4}, {2, 5}};
  for (int code = 0xB3; code <= 0xDA; ++code) {
    std::set<int> left, right, top, bottom;
    for (int i = 0; i < 8; ++i) {
      if (Lit(code, i, 0)) left.insert(i);
      if (Lit(code, i, 7)) right.insert(i);
      if (Lit(code, 0, i)) top.insert(i);
      if (Lit(code, 7, i)) bottom.insert(i);
    }
    EXPECT_TRUE(joins.contains(left)) << "code " << code;
    EXPECT_TRUE(joins.contains(right)) << "code " << code;
    EXPECT_TRUE(joins.contains(top)) << "code " << code;
    EXPECT_TRUE(joins.contains(bottom)) << "code " << code;
    EXPECT_FALSE(left.empty() && right.empty() && top.empty() && bottom.empty()) << code;
  }
}

}  // namespace
