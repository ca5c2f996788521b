// The built-in stroked fonts: every stroke inside the text's box, widths that
// grow with the text, scales that stretch as they say.
#include "graphics/fonts/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
using namespace gfx::detail;

// Checks the stroke fonts by comparing the strokes that come out with the sizes measured for the
// same text and scale. StrokesOf gathers what StrokeText hands its callback, in call order, and
// the tests hold those coordinates against StrokeTextWidth, StrokeTextHeight and
// StrokeTextBaseline. LaidOut builds the same list a second way, glyph by glyph through
// StrokeLayout with a moving pen, and the two lists must match stroke for stroke. The fixtures
// skip in a build without the Hershey data, because BuiltinStrokeFont gives null there and the
// test bodies dereference it.
std::vector<Stroke> StrokesOf(const StrokeFont& font, std::string_view text,
                              const StrokeScale& scale) {
  std::vector<Stroke> strokes;
  StrokeText(font, text, scale, [&](const Stroke& s) { strokes.push_back(s); });
  return strokes;
}

std::string Printable() {
  std::string text;
  for (int c = 32; c <= 126; ++c) text += static_cast<char>(c);
  return text;
}

#ifdef REGIONFX_NO_HERSHEY
constexpr bool kBuiltWithHershey = false;
#else
constexpr bool kBuiltWithHershey = true;
#endif

class BuiltinFont : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so Font() is not reached with a null
    // pointer behind it.
    if (!kBuiltWithHershey) GTEST_SKIP() << "built without the Hershey data";
  }
  const StrokeFont& Font() const { return *BuiltinStrokeFont(GetParam()); }
};

TEST_P(BuiltinFont, EveryCharacterStaysInsideItsBoxAtEverySize) {
  for (int size : {1, 2, 4, 7, 10}) {
    const StrokeScale scale = ScaleForCharSize(size);
    const int32_t height = StrokeTextHeight(Font(), scale);
    for (int c = 0; c < 256; ++c) {
      const std::string text(1, static_cast<char>(c));
      const int32_t width = StrokeTextWidth(Font(), text, scale);
      const auto strokes = StrokesOf(Font(), text, scale);
      // Only the codes from '!' to '~' must draw something. The space and the rest may come out
      // empty, but any stroke they do give goes through the box check below.
      if (c > ' ' && c <= '~') {
        EXPECT_FALSE(strokes.empty()) << "char " << c;
      }
      for (const Stroke& s : strokes) {
        for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
          // The box is half open: a width of 10 allows x from 0 to 9. Both ends of the stroke are
          // tested, so a stroke may not start inside and end outside.
          ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height)
              << "char " << c << " size " << size << ": (" << x << "," << y << ") in " << width
              << "x" << height;
        }
      }
    }
  }
}

TEST_P(BuiltinFont, AWholeLineStaysInsideItsBox) {
  const std::string text = Printable() + Printable();
  // The fields run mult_x, div_x, mult_y, div_y, so this is 5/3 across and 7/4 down. Neither is
  // whole and they differ, which brings rounding into play and would show the axes being mixed up.
  const StrokeScale scale{5, 3, 7, 4};
  const int32_t width = StrokeTextWidth(Font(), text, scale);
  const int32_t height = StrokeTextHeight(Font(), scale);
  for (const Stroke& s : StrokesOf(Font(), text, scale)) {
    ASSERT_TRUE(s.x1 >= 0 && s.x2 >= 0 && s.x1 < width && s.x2 < width);
    ASSERT_TRUE(s.y1 >= 0 && s.y2 >= 0 && s.y1 < height && s.y2 < height);
  }
}

TEST_P(BuiltinFont, WidthGrowsWithTheText) {
  const std::string text = "The quick brown fox, 0123456789! " + Printable();
  for (int size : {1, 4, 10}) {
    int32_t last = 0;
    // Measures each prefix from one character up to the whole text; last holds the width of the
    // prefix one shorter.
    for (size_t n = 1; n <= text.size(); ++n) {
      const int32_t width = StrokeTextWidth(Font(), text.substr(0, n), ScaleForCharSize(size));
      EXPECT_GE(width, last) << n;
      // text[n - 1] is the character just added. At n = 4 that is the space after "The", which may
      // leave the rounded width as it was; any other character must widen it.
      if (text[n - 1] != ' ') {
        EXPECT_GT(width, last) << n;
      }
      last = width;
    }
  }
  EXPECT_EQ(StrokeTextWidth(Font(), "", ScaleForCharSize(4)), 0);
}

TEST_P(BuiltinFont, ScaleHalvesAndDoublesTheBox) {
  const std::string text = "Hershey 437";
  // The 1:1 sizes are already rounded up, and a stretch multiplies that rounding. A true width of
  // 6.25 gives w = 7; tripled it is 18.75, so 19 against 3 * w = 21, which is why the threefold
  // check allows 2 where the doubled ones allow 1.
  const int32_t w = StrokeTextWidth(Font(), text, {1, 1, 1, 1});
  const int32_t h = StrokeTextHeight(Font(), {1, 1, 1, 1});
  // Sizes round up to whole pixels, so a halved box may be one pixel over.
  EXPECT_NEAR(StrokeTextWidth(Font(), text, {2, 1, 2, 1}), 2 * w, 1);
  EXPECT_NEAR(StrokeTextHeight(Font(), {2, 1, 2, 1}), 2 * h, 1);
  // (w + 1) / 2 is half of w rounded up: 7 gives 4.
  EXPECT_NEAR(StrokeTextWidth(Font(), text, {1, 2, 1, 2}), (w + 1) / 2, 1);
  EXPECT_NEAR(StrokeTextHeight(Font(), {1, 2, 1, 2}), (h + 1) / 2, 1);
  // x and y apart, as setusercharsize gives them.
  EXPECT_NEAR(StrokeTextWidth(Font(), text, {3, 1, 1, 1}), 3 * w, 2);
  // Exact, unlike the checks above: the height may not depend on the x factors at all, nor the
  // width on the y factors.
  EXPECT_EQ(StrokeTextHeight(Font(), {3, 1, 1, 1}), h);
  EXPECT_EQ(StrokeTextWidth(Font(), text, {1, 1, 3, 1}), w);
  // The strokes scale with the box.
  const auto one = StrokesOf(Font(), text, {1, 1, 1, 1});
  const auto two = StrokesOf(Font(), text, {2, 1, 2, 1});
  // Must stop the test on a mismatch, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(one.size(), two.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_NEAR(two[i].x2, 2 * one[i].x2, 1);
    EXPECT_NEAR(two[i].y2, 2 * one[i].y2, 1);
  }
}

TEST_P(BuiltinFont, CodesBeyondTheSetDrawNothingAndAdvanceAsTheSpace) {
  const StrokeScale scale = ScaleForCharSize(4);
  const int32_t space = StrokeTextWidth(Font(), " ", scale);
  EXPECT_GT(space, 0);
  for (int c : {0, 1, 9, 31, 127, 0x91, 0x9B, 0xA8, 0xB3, 0xDB, 0xE0, 0xFE, 0xFF}) {
    // Built from a count and a character, so code 0 makes a string of length one. Passed as a C
    // string it would be empty, measure 0 and fail against the space.
    const std::string text(1, static_cast<char>(c));
    EXPECT_TRUE(StrokesOf(Font(), text, scale).empty()) << c;
    EXPECT_EQ(StrokeTextWidth(Font(), text, scale), space) << c;
  }
}

// The accented letters of page 437: the accent above the letter, the cedilla
// below it.
TEST_P(BuiltinFont, AccentedLettersCarryTheirAccentOutsideTheLetter) {
  struct Case {
    unsigned char code;
    char letter;
    char height_of;  // a letter as high (the i's dot gives way to the accent)
  };
  const Case cases[] = {{0x82, 'e', 'e'}, {0x84, 'a', 'a'}, {0x8B, 'i', 'u'}, {0x8E, 'A', 'A'},
                        {0x90, 'E', 'E'}, {0x99, 'O', 'O'}, {0xA4, 'n', 'n'}, {0xA5, 'N', 'N'},
                        {0x86, 'a', 'a'}, {0x98, 'y', 'y'}};
  // Twice the design size, so a difference of one pixel at 1:1 is about two here and rounding is
  // less able to hide it.
  const StrokeScale scale{2, 1, 2, 1};
  auto extent = [&](std::string_view text) {
    // y grows downwards, so the top is the smallest y. A text without strokes keeps these start
    // values, INT32_MAX and INT32_MIN, and then fails the comparisons below instead of passing by
    // chance.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const Stroke& s : StrokesOf(Font(), text, scale)) {
      top = std::min({top, s.y1, s.y2});
      bottom = std::max({bottom, s.y1, s.y2});
    }
    return std::pair{top, bottom};
  };
  for (const Case& c : cases) {
    const std::string accented(1, static_cast<char>(c.code));
    // Smaller means higher. For 0x8B the height is held against 'u' while the width below is held
    // against 'i'.
    EXPECT_LT(extent(accented).first, extent(std::string(1, c.height_of)).first) << int{c.code};
    EXPECT_GE(StrokeTextWidth(Font(), accented, scale),
              StrokeTextWidth(Font(), std::string(1, c.letter), scale))
        << int{c.code};
  }
  // The cedilla hangs under the letter, so here it is the lowest row that has to lie further down
  // than the plain letter's.
  EXPECT_GT(extent("\x87").second, extent("c").second);
  EXPECT_GT(extent("\x80").second, extent("C").second);
}

TEST_P(BuiltinFont, BaselineLiesInsideTheBoxBelowTheCapitals) {
  const StrokeScale scale = ScaleForCharSize(4);
  const int32_t baseline = StrokeTextBaseline(Font(), scale);
  EXPECT_GT(baseline, 0);
  EXPECT_LT(baseline, StrokeTextHeight(Font(), scale));
  // H and E have no part below the line they stand on, so their lowest y is where the baseline
  // should be. The tolerance grows with the font: a height of 32 allows 1 + 32 / 16 = 3 pixels.
  int32_t lowest = 0;
  for (const Stroke& s : StrokesOf(Font(), "HE", scale)) lowest = std::max({lowest, s.y1, s.y2});
  EXPECT_NEAR(lowest, baseline, 1 + StrokeTextHeight(Font(), scale) / 16);
}

// Range leaves out its end value, hence the + 1 to take in the last font.
INSTANTIATE_TEST_SUITE_P(Fonts, BuiltinFont,
                         ::testing::Range(kFirstStrokeFont, kLastStrokeFont + 1));

// The classic fonts at size 4, as TextHeight and the width of a line of text:
// classic layouts place text by them.
struct ClassicFigures {
  int font;
  int32_t height;
  // Belongs to the exact string measured in the test below; another string there needs new figures
  // here.
  int32_t width;
};

class ClassicSizeTest : public ::testing::TestWithParam<ClassicFigures> {
 protected:
  void SetUp() override {
    if (!kBuiltWithHershey) GTEST_SKIP() << "built without the Hershey data";
  }
};

TEST_P(ClassicSizeTest, HeightAndWidthWithinATenthOfTheClassicFontAtEverySize) {
  const ClassicFigures& c = GetParam();
  const StrokeFont& font = *BuiltinStrokeFont(c.font);
  for (int size = 1; size <= 10; ++size) {
    const StrokeScale s = ScaleForCharSize(size);
    // Taken from y alone but used for the width too, which holds because ScaleForCharSize keeps
    // both axes in the same ratio, as the CharSize test checks.
    const double factor = static_cast<double>(s.mult_y) / s.div_y;
    const double height = StrokeTextHeight(font, s);
    const double width = StrokeTextWidth(font, "The quick brown fox jumps", s);
    // The tolerance scales with the size. Font 1 at size 8, a factor of 2.5, should be 31 * 2.5 =
    // 77.5 high, give or take 7.75.
    EXPECT_NEAR(height, c.height * factor, 0.1 * c.height * factor)
        << "font " << c.font << " size " << size;
    EXPECT_NEAR(width, c.width * factor, 0.1 * c.width * factor)
        << "font " << c.font << " size " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ClassicSizeTest,
                         ::testing::Values(ClassicFigures{1, 31, 443}, ClassicFigures{2, 9, 148},
                                           ClassicFigures{3, 32, 419}, ClassicFigures{4, 32, 386},
                                           ClassicFigures{5, 37, 400}, ClassicFigures{6, 35, 352},
                                           ClassicFigures{7, 31, 476}, ClassicFigures{8, 35, 496},
                                           ClassicFigures{9, 55, 654},
                                           ClassicFigures{10, 60, 673}));

TEST(BuiltinFontNumbers, OnlyTheTenNumbersHaveAFont) {
  // Includes 0 and 11, the numbers just outside the range on either side.
  for (int font : {-1, 0, 11, 100}) EXPECT_EQ(BuiltinStrokeFont(font), nullptr) << font;
  for (int font = kFirstStrokeFont; font <= kLastStrokeFont; ++font) {
    // Runs in both kinds of build, with no skip: without the data each number must give null,
    // which is the condition the fixtures guard against.
    EXPECT_EQ(BuiltinStrokeFont(font) != nullptr, kBuiltWithHershey) << font;
  }
}

class BuiltinFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kBuiltWithHershey) GTEST_SKIP() << "built without the Hershey data";
  }
};

TEST_F(BuiltinFonts, EveryFontDrawsItsOwnShapes) {
  // Tuples, because a set needs an ordering for its elements. The insert below reports false in
  // second when an equal list is already there, that is, when two fonts give identical strokes.
  std::set<std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>> seen;
  for (int font = kFirstStrokeFont; font <= kLastStrokeFont; ++font) {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> shape;
    for (const Stroke& s : StrokesOf(*BuiltinStrokeFont(font), "Ag", {1, 1, 1, 1})) {
      shape.emplace_back(s.x1, s.y1, s.x2, s.y2);
    }
    EXPECT_TRUE(seen.insert(shape).second) << "font " << font << " repeats another";
  }
}

TEST_F(BuiltinFonts, TheSmallFontIsSmall) {
  const StrokeScale natural = ScaleForCharSize(4);
  const int32_t small = StrokeTextHeight(*BuiltinStrokeFont(2), natural);
  for (int font : {1, 3, 6}) EXPECT_LT(small, StrokeTextHeight(*BuiltinStrokeFont(font), natural));
}

TEST(CharSize, SizeFourIsTheFontAsDesignedAndSizesGrow) {
  const StrokeScale four = ScaleForCharSize(4);
  // Checks the ratio, not the values: any equal pair of factor and divisor means 1:1.
  EXPECT_EQ(four.mult_x, four.div_x);
  EXPECT_EQ(four.mult_y, four.div_y);
  double last = 0;
  for (int size = 1; size <= 10; ++size) {
    const StrokeScale s = ScaleForCharSize(size);
    // Cross-multiplied, so mult_x / div_x and mult_y / div_y are compared exactly, without a
    // division that would round.
    EXPECT_EQ(s.mult_x * s.div_y, s.mult_y * s.div_x) << "size " << size << " keeps the aspect";
    const double factor = static_cast<double>(s.mult_x) / s.div_x;
    EXPECT_GT(factor, last) << size;
    last = factor;
  }
  EXPECT_DOUBLE_EQ(static_cast<double>(ScaleForCharSize(8).mult_x) / ScaleForCharSize(8).div_x,
                   2.5);
  // Sizes outside 1 to 10 are taken as the nearest end of that range.
  const StrokeScale below = ScaleForCharSize(0), above = ScaleForCharSize(11);
  EXPECT_EQ(below.mult_x, ScaleForCharSize(1).mult_x);
  EXPECT_EQ(above.mult_x, ScaleForCharSize(10).mult_x);
}

TEST_F(BuiltinFonts, HugeTextsAndScalesSaturateInsteadOfOverflowing) {
  const StrokeFont& font = *BuiltinStrokeFont(1);
  const std::string text(200000, 'W');
  EXPECT_EQ(StrokeTextWidth(font, text, {INT32_MAX, 1, 1, 1}), INT32_MAX);
  // The opposite extreme: the true width is a small fraction of a pixel, and rounding up must
  // still leave it above 0.
  EXPECT_GT(StrokeTextWidth(font, text, {1, INT32_MAX, 1, 1}), 0);
  // A negative factor must end at the same upper limit, not at a negative height.
  EXPECT_EQ(StrokeTextHeight(font, {INT32_MIN, 1, INT32_MIN, 1}), INT32_MAX);
  size_t strokes = 0;
  StrokeText(font, "WW", {INT32_MAX, 1, INT32_MAX, 1}, [&](const Stroke& s) {
    // A coordinate that wrapped around would typically show up as negative.
    EXPECT_GE(s.x1, 0);
    EXPECT_GE(s.y2, 0);
    ++strokes;
  });
  // Without this the checks inside the callback could pass by never running.
  EXPECT_GT(strokes, 0U);
  // A divisor of 0 must measure the same as a divisor of 1, with no division by zero.
  EXPECT_EQ(StrokeTextWidth(font, "W", {1, 0, 1, 0}), StrokeTextWidth(font, "W", {1, 1, 1, 1}));
}

// The layout's strokes, each glyph's for its pen's phase moved to its pen's
// pixel: the same strokes StrokeText gives, in the same order.
std::vector<Stroke> LaidOut(const StrokeFont& font, std::string_view text,
                            const StrokeScale& scale) {
  const StrokeLayout layout(font, scale);
  std::vector<Stroke> strokes, glyph;
  std::vector<StrokeLayout::SplitPoint> points;
  StrokeLayout::Pen pen;
  // Read as unsigned char, so codes above 127 stay positive where plain char is signed.
  for (unsigned char code : text) {
    layout.SplitGlyph(code, points);
    glyph.clear();
    layout.GlyphStrokes(points, pen.phase, glyph);
    // Works on a copy of each stroke. Only x is shifted, as the pen runs along the line: its whole
    // pixels are added here, while its phase has already gone into the shape through GlyphStrokes.
    for (Stroke s : glyph) {
      s.x1 += static_cast<int32_t>(pen.x);
      s.x2 += static_cast<int32_t>(pen.x);
      strokes.push_back(s);
    }
    // Moves on only after the glyph is placed, since the glyph belongs at the pen's position
    // before its own advance.
    pen = layout.Next(pen, code);
  }
  return strokes;
}

bool SameStrokes(const std::vector<Stroke>& a, const std::vector<Stroke>& b) {
  // The form with both end iterators gives false for lists of different lengths and does not read
  // past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Stroke& p, const Stroke& q) {
    return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
  });
}

TEST_P(BuiltinFont, TheLayoutGivesStrokeTextsStrokesAtEveryScale) {
  // Every printable code after every other, so that each glyph meets many
  // pen phases; then the classic sizes and odd user factors.
  std::string text;
  for (int round = 0; round < 3; ++round) text += Printable();
  std::vector<StrokeScale> scales;
  for (int size = 1; size <= 10; ++size) scales.push_back(ScaleForCharSize(size));
  for (const StrokeScale& s : std::vector<StrokeScale>{
           {7, 3, 5, 2}, {1, 7, 1, 9}, {13, 11, 3, 17}, {255, 1, 255, 1}, {32767, 32767, 1, 3}}) {
    scales.push_back(s);
  }
  for (const StrokeScale& scale : scales) {
    const StrokeLayout layout(Font(), scale);
    // The layout promises equal strokes only for scales and lengths it holds, so that is settled
    // first for these 3 * 95 = 285 characters.
    ASSERT_TRUE(layout.Holds(text.size())) << scale.mult_x << "/" << scale.div_x;
    EXPECT_TRUE(SameStrokes(LaidOut(Font(), text, scale), StrokesOf(Font(), text, scale)))
        << "scale " << scale.mult_x << "/" << scale.div_x << ", " << scale.mult_y << "/"
        << scale.div_y;
  }
}

TEST_P(BuiltinFont, StepsAreWhereAGlyphsStrokesChange) {
  const StrokeLayout layout(Font(), ScaleForCharSize(4));
  std::vector<StrokeLayout::SplitPoint> points;
  std::vector<int64_t> steps;
  std::vector<Stroke> at, before;
  for (const unsigned char code : {'A', 'g', 'W', '@'}) {
    layout.SplitGlyph(code, points);
    layout.Steps(points, steps);
    ASSERT_FALSE(steps.empty()) << code;
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // Phase 0 is not a step, and every step lies below PhaseLimit. So step - 1 in the loop below
    // is never negative.
    EXPECT_GT(steps.front(), 0);
    EXPECT_LT(steps.back(), layout.PhaseLimit());
    for (const int64_t step : steps) {
      at.clear();
      before.clear();
      layout.GlyphStrokes(points, step, at);
      layout.GlyphStrokes(points, step - 1, before);
      // Each step must be the very phase where the strokes change: one phase earlier they still
      // differ from those at the step.
      EXPECT_FALSE(SameStrokes(at, before)) << code << " at " << step;
    }
    // Between two steps nothing moves.
    at.clear();
    before.clear();
    layout.GlyphStrokes(points, steps.front(), at);
    // The last phase before the second step, or the last phase of all when there is only one step.
    // With steps at 5 and 9, phases 5 and 8 must give the same strokes.
    layout.GlyphStrokes(points, steps.size() > 1 ? steps[1] - 1 : layout.PhaseLimit() - 1, before);
    EXPECT_TRUE(SameStrokes(at, before)) << code;
  }
}

TEST_F(BuiltinFonts, TheLayoutRefusesScalesAndTextsBeyondItsExactRange) {
  const StrokeFont& font = *BuiltinStrokeFont(1);
  struct Case {
    StrokeScale scale;
    size_t length;
    bool holds;
  };
  const Case cases[] = {
      {ScaleForCharSize(4), 1000, true},
      {ScaleForCharSize(10), 100000, true},
      {{8000, 1, 1, 1}, 10, true},
      {{8000, 1, 1, 1}, 100000, false},  // the pen past 2^29 pixels
      {{32767, 1, 1, 1}, 1, false},      // a stretch past 2^14
      {{32767, 32767, 1, 1}, 1000, true},
      {{INT32_MAX, 1, 1, 1}, 1, false},  // factors past 32 bits
      {{1, 1, INT32_MAX, 1}, 1, false},
      {ScaleForCharSize(4), std::numeric_limits<size_t>::max(), false},
  };
  // The layout is built even for scales it will refuse; the refusal comes only from Holds. It is
  // the ratio that counts for 32767: over 1 it fails for a single character, over 32767 it holds
  // for 1000.
  for (const Case& c : cases) {
    EXPECT_EQ(StrokeLayout(font, c.scale).Holds(c.length), c.holds)
        << c.scale.mult_x << "/" << c.scale.div_x << " " << c.scale.mult_y << "/" << c.scale.div_y
        << " x " << c.length;
  }
}

}  // namespace
