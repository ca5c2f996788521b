// Where FillWithText puts its copies of the text.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "showcase.h"

namespace {
namespace gt = gfx::testing;

struct Piece {
  int x, y;
  std::string text;
};

class FillWithTextTest : public ::testing::Test {
 protected:
  // DemoRect is a global that FillWithText reads, so each test gets the same rectangle that Run
  // sets.
  void SetUp() override {
    gt::StartGraphics();
    fxshow::DemoRect = {20, 20, 620, 180};
  }
  // The pieces drawn: each MoveTo followed by its OutText.
  static std::vector<Piece> Pieces(const std::vector<std::string>& calls) {
    std::vector<Piece> pieces;
    std::regex move(R"(MoveTo\((-?\d+),(-?\d+)\))");
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the re delimiter.
    std::regex out(R"re(OutText\("(.*)"\))re");
    for (const std::string& c : calls) {
      std::smatch m;
      if (std::regex_match(c, m, move)) {
        pieces.push_back({std::stoi(m[1]), std::stoi(m[2]), ""});
      } else if (std::regex_match(c, m, out)) {
        // Needs a MoveTo earlier in calls, as back() on an empty vector is undefined.
        pieces.back().text = m[1];
      }
    }
    return pieces;
  }
};

// Positions advance by the text's length plus one cell: 20 characters of 8 pixels step by 168,
// from 24 to 192. The 72-character case reaches x = 608, still left of 620 but with 76 - 76 = 0
// cells to fill, so an empty piece is drawn.
TEST_F(FillWithTextTest, RowsAndPiecesOfTheCaptions) {
  const struct {
    std::string text;
    std::vector<std::pair<int, std::string>> row;  // x and piece of every position
  } cases[] = {
      {"Pull Down (Vertical)",
       {{24, "Pull Down (Vertical)"},
        {192, "Pull Down (Vertical)"},
        {360, "Pull Down (Vertical)"},
        {528, "Pull Down "}}},
      {"Pull Right (Horizontal)",
       {{24, "Pull Right (Horizontal)"},
        {216, "Pull Right (Horizontal)"},
        {408, "Pull Right (Horizontal)"},
        {600, "P"}}},
      {"Merge Vertical",
       {{24, "Merge Vertical"},
        {144, "Merge Vertical"},
        {264, "Merge Vertical"},
        {384, "Merge Vertical"},
        {504, "Merge Vertica"}}},
      {std::string(72, 'x'), {{24, std::string(72, 'x')}, {608, ""}}},
  };
  for (const auto& c : cases) {
    gt::CallTrace trace;
    fxshow::FillWithText(c.text);
    std::vector<Piece> pieces = Pieces(trace.Only({"MoveTo", "OutText"}));
    // Rows start at 24 and must stay below 180 + 1 - 8 = 173, so the last of the 19 is at 168.
    ASSERT_EQ(pieces.size(), 19 * c.row.size()) << c.text;
    for (size_t row = 0; row < 19; ++row) {
      for (size_t k = 0; k < c.row.size(); ++k) {
        const Piece& p = pieces[row * c.row.size() + k];
        EXPECT_EQ(p.y, 24 + static_cast<int>(row) * 8) << c.text;
        EXPECT_EQ(p.x, c.row[k].first) << c.text;
        EXPECT_EQ(p.text, c.row[k].second) << c.text;
      }
    }
  }
}

TEST_F(FillWithTextTest, AsksTheFontAtEveryUse) {
  gt::CallTrace trace;
  fxshow::FillWithText("Merge Vertical");
  // At least 285 width calls, three for each of the 95 pieces (19 rows of 5); a width asked once
  // and kept would fail here.
  EXPECT_GT(trace.Only({"TextWidth"}).size(), 19u * 5 * 3 - 1);
  EXPECT_GE(trace.Only({"TextHeight"}).size(), 19u * 2);
  for (const std::string& c : trace.Only({"TextWidth", "TextHeight"})) {
    EXPECT_TRUE(c == "TextWidth(\"X\")" || c == "TextHeight(\"X\")") << c;
  }
}

// The last cell filled is number 75, whose pixels end at 75 * 8 + 7 = 607; the last row starts at
// 168 and ends at 175.
TEST_F(FillWithTextTest, NothingRightOfColumn607NorOutsideTheRectangle) {
  for (std::string_view name : fxshow::EffectNames) {
    gt::StartGraphics();
    gfx::SetColor(15);
    fxshow::FillWithText(name);
    auto screen = gt::Screen();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen[static_cast<size_t>(y) * 640 + x] == 0) continue;
        ASSERT_TRUE(x >= 24 && x <= 607 && y >= 24 && y <= 175) << name << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
