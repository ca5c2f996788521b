/*
 * Checks ExplodeBox through the graphics calls it makes, and in two tests through the screen
 * pixels as well. The fixture starts graphics and then a call trace; a test runs the effect,
 * usually on one standard box, and compares the recorded call strings, either all of them or those
 * picked out by name. Tests that loop over several cases clear the trace before each run, since it
 * otherwise keeps growing. The expected strings cover the growth kinds, outlines, tones, step
 * counts and 16-bit wrapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "boxfx/boxfx.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {

using Calls = std::vector<std::string>;

// The trace is an optional so that it can be created in SetUp, after graphics have started; what
// it records then begins with the test body. Each test gets a fresh fixture and so a fresh trace.
class ExplodeBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::StartGraphics();
    trace_.emplace();
  }

  // The box fxshow draws: 10, 10, 630, 190, 50 ms, colours 1, 1, 14.
  void Explode(uint16_t steps, uint16_t mode) {
    boxfx::ExplodeBox(10, 10, 630, 190, 50, steps, mode, 1, 1, 14);
  }

  const Calls& All() const { return trace_->Calls(); }
  Calls Only(std::initializer_list<std::string_view> names) const { return trace_->Only(names); }
  std::size_t Count(std::string_view name) const { return Only({name}).size(); }
  void Clear() { trace_->Clear(); }

 private:
  std::optional<gfx::testing::CallTrace> trace_;
};

// Five steps give dx = 620 / 5 = 124 and dy = 180 / 5 = 36. The first box has k = 4: half of 496
// is 248 and half of 144 is 72, hence Bar(258,82,382,118). Its first outline lies (124 >> 4) -
// (124 >> 5) + 1 = 5 columns further in, at 263.
TEST_F(ExplodeBoxTest, CentreKindDrawsTheWorkedExampleCallForCall) {
  Explode(5, 0x80);
  const Calls expected = {
      "SetFillStyle(1,1)",          "SetColor(14)",
      "Bar(258,82,382,118)",        "Rectangle(263,84,377,116)",
      "Rectangle(271,86,369,114)",  "Rectangle(287,91,353,109)",
      "Rectangle(318,100,322,100)", "Delay(50)",
      "Bar(196,64,444,136)",        "Rectangle(205,67,435,133)",
      "Rectangle(221,72,419,128)",  "Rectangle(252,81,388,119)",
      "Rectangle(314,99,326,101)",  "Delay(50)",
      "Bar(134,46,506,154)",        "Rectangle(147,50,493,150)",
      "Rectangle(170,57,470,143)",  "Rectangle(217,71,423,129)",
      "Rectangle(310,98,330,102)",  "Delay(50)",
      "Bar(72,28,568,172)",         "Rectangle(89,34,551,166)",
      "Rectangle(120,43,520,157)",  "Rectangle(182,61,458,139)",
      "Rectangle(306,97,334,103)",  "Delay(50)",
      "Bar(10,10,630,190)",
  };
  EXPECT_EQ(All(), expected);
}

struct KindCase {
  uint16_t kind;
  Calls bars;  // the four framed boxes, smallest first, then the full box
};

// The steps count down from k = 4, and k step sizes are taken off the full box, so the boxes grow.
// For kind 1 only the bottom moves: 190 - 4 * 36 = 46, then 82, 118 and 154.
TEST_F(ExplodeBoxTest, EachGrowthKindGrowsOutOfItsEdgeOrCorner) {
  const KindCase cases[] = {
      {0,
       {"Bar(258,82,382,118)", "Bar(196,64,444,136)", "Bar(134,46,506,154)", "Bar(72,28,568,172)",
        "Bar(10,10,630,190)"}},
      {1,
       {"Bar(10,10,630,46)", "Bar(10,10,630,82)", "Bar(10,10,630,118)", "Bar(10,10,630,154)",
        "Bar(10,10,630,190)"}},
      {2,
       {"Bar(10,154,630,190)", "Bar(10,118,630,190)", "Bar(10,82,630,190)", "Bar(10,46,630,190)",
        "Bar(10,10,630,190)"}},
      {3,
       {"Bar(10,10,134,190)", "Bar(10,10,258,190)", "Bar(10,10,382,190)", "Bar(10,10,506,190)",
        "Bar(10,10,630,190)"}},
      {4,
       {"Bar(506,10,630,190)", "Bar(382,10,630,190)", "Bar(258,10,630,190)", "Bar(134,10,630,190)",
        "Bar(10,10,630,190)"}},
      {5,
       {"Bar(10,10,134,46)", "Bar(10,10,258,82)", "Bar(10,10,382,118)", "Bar(10,10,506,154)",
        "Bar(10,10,630,190)"}},
      {6,
       {"Bar(10,154,134,190)", "Bar(10,118,258,190)", "Bar(10,82,382,190)", "Bar(10,46,506,190)",
        "Bar(10,10,630,190)"}},
      {7,
       {"Bar(506,10,630,46)", "Bar(382,10,630,82)", "Bar(258,10,630,118)", "Bar(134,10,630,154)",
        "Bar(10,10,630,190)"}},
      {8,
       {"Bar(506,154,630,190)", "Bar(382,118,630,190)", "Bar(258,82,630,190)",
        "Bar(134,46,630,190)", "Bar(10,10,630,190)"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    Clear();
    // 0x80 puts 4 in the outline bits and leaves the tone bit 0x10 clear; the kind goes in the low
    // four bits.
    Explode(5, 0x80 | c.kind);
    EXPECT_EQ(Only({"Bar"}), c.bars);
    // Four outlines on each intermediate box, none on the full one, a wait after each.
    EXPECT_EQ(Count("Rectangle"), 16u);
    EXPECT_EQ(Count("Delay"), 4u);
    EXPECT_EQ(All().back(), "Bar(10,10,630,190)");
    EXPECT_EQ(Count("Sound") + Count("NoSound"), 0u);
  }
}

// With 0x10 the outline bits are zero, so FramedBar returns after its bar. The tone is k * 256,
// from 4 * 256 = 1024 down to 256, with the speaker silenced before and after.
TEST_F(ExplodeBoxTest, ToneBitWithoutOutlinesGivesPlainBarsAndTonesForEveryKind) {
  for (uint16_t kind = 0; kind <= 8; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Clear();
    Explode(5, 0x10 | kind);
    EXPECT_EQ(Count("Rectangle"), 0u);
    EXPECT_EQ(Count("Bar"), 5u);
    EXPECT_EQ(Only({"Sound", "NoSound"}), (Calls{"NoSound()", "Sound(1024)", "Sound(768)",
                                                 "Sound(512)", "Sound(256)", "NoSound()"}));
  }
}

// 0x90 joins four outlines with the tone bit. The outlines are filtered out here so that the order
// of the other calls stands out; the wait comes last, so box and tone are both present while it
// runs.
TEST_F(ExplodeBoxTest, EachStepIsBoxThenToneThenWait) {
  Explode(5, 0x90);
  const Calls expected = {
      "NoSound()",          "SetFillStyle(1,1)",   "SetColor(14)",        "Bar(258,82,382,118)",
      "Sound(1024)",        "Delay(50)",           "Bar(196,64,444,136)", "Sound(768)",
      "Delay(50)",          "Bar(134,46,506,154)", "Sound(512)",          "Delay(50)",
      "Bar(72,28,568,172)", "Sound(256)",          "Delay(50)",           "Bar(10,10,630,190)",
      "NoSound()",
  };
  EXPECT_EQ(Only({"NoSound", "SetFillStyle", "SetColor", "Bar", "Sound", "Delay"}), expected);
  EXPECT_EQ(gfx::testing::SpeakerHz(), 0);
}

// Only k = 1 is left: dx = 310 and dy = 90, halved to 155 and 45, which moves the corners to
// 165,55 and 475,145.
TEST_F(ExplodeBoxTest, TwoStepsGiveOneIntermediateBox) {
  Explode(2, 0x90);
  const Calls expected = {
      "NoSound()",
      "SetFillStyle(1,1)",
      "SetColor(14)",
      "Bar(165,55,475,145)",
      "Rectangle(176,59,464,141)",
      "Rectangle(195,65,445,135)",
      "Rectangle(234,76,406,124)",
      "Rectangle(312,99,328,101)",
      "Sound(256)",
      "Delay(50)",
      "Bar(10,10,630,190)",
      "NoSound()",
  };
  EXPECT_EQ(All(), expected);
}

TEST_F(ExplodeBoxTest, TruncatedStepLeavesTheRemainderInTheSmallestBox) {
  // 620 / 7 = 88 remainder 4: the smallest box is 92 wide.
  Explode(7, 0x80 | boxfx::kFromLeft);
  // The first box has k = 6, so its right side is 630 - 6 * 88 = 102. Later boxes are 88 wider
  // each, and the last call uses the original corners, so no rounding error reaches the final box.
  EXPECT_EQ(Only({"Bar"}), (Calls{"Bar(10,10,102,190)", "Bar(10,10,190,190)", "Bar(10,10,278,190)",
                                  "Bar(10,10,366,190)", "Bar(10,10,454,190)", "Bar(10,10,542,190)",
                                  "Bar(10,10,630,190)"}));
  EXPECT_EQ(Count("Delay"), 6u);
}

// The zero check comes before the first NoSound, so even with the tone bit set a note that is
// already playing goes on. The 440 Hz call is made before Clear() to keep it out of the trace.
TEST_F(ExplodeBoxTest, ZeroStepsTouchNothing) {
  gfx::Sound(440);
  Clear();
  for (uint16_t mode : {0x00, 0x10, 0xF0, 0x9F}) {
    Explode(0, mode);
  }
  EXPECT_EQ(All(), Calls{});
  EXPECT_EQ(gfx::testing::SpeakerHz(), 440);
  const auto screen = gfx::testing::Screen();
  EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint8_t c) { return c == 0; }));
}

// One step makes the first k equal to 0, so the loop body is skipped: no outlines, no tone and no
// wait, whatever the mode bits ask for. 0x1C shows the same for a kind that does not grow.
TEST_F(ExplodeBoxTest, OneStepDrawsOnlyTheFullBox) {
  struct Case {
    uint16_t mode;
    Calls calls;
  };
  const Case cases[] = {
      {0xE0, {"SetFillStyle(1,1)", "SetColor(14)", "Bar(10,10,630,190)"}},
      {0xF0, {"NoSound()", "SetFillStyle(1,1)", "SetColor(14)", "Bar(10,10,630,190)", "NoSound()"}},
      {0x1C, {"NoSound()", "SetFillStyle(1,1)", "SetColor(14)", "Bar(10,10,630,190)", "NoSound()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
    Clear();
    Explode(1, c.mode);
    EXPECT_EQ(All(), c.calls);
  }
}

// For these kinds the loop skips both the box and the delay but still sets the tones, so they
// follow each other without a pause. The outline bits in 0xF0 have no effect, because FramedBar is
// not called.
TEST_F(ExplodeBoxTest, StillKindsDrawAtOnceButCountTheTonesDown) {
  for (uint16_t kind = 9; kind <= 15; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Clear();
    Explode(5, 0xF0 | kind);
    EXPECT_EQ(All(),
              (Calls{"NoSound()", "SetFillStyle(1,1)", "SetColor(14)", "Sound(1024)", "Sound(768)",
                     "Sound(512)", "Sound(256)", "Bar(10,10,630,190)", "NoSound()"}));
  }
}

TEST_F(ExplodeBoxTest, ToneIsASixteenBitProduct) {
  // 32768 steps is the largest count that still has intermediate steps: k runs from 32767.
  Explode(32768, 0x10 | 9);
  // Entry n belongs to k = 32767 - n, which is how the indices below pick out a given k. Kind 9
  // keeps the run free of intermediate boxes and waits.
  const Calls sounds = Only({"Sound"});
  ASSERT_EQ(sounds.size(), 32767u);
  EXPECT_EQ(sounds.front(), "Sound(65280)");     // 32767 * 256 = 0x7FFF00
  EXPECT_EQ(sounds[32767 - 256], "Sound(0)");    // k = 256
  EXPECT_EQ(sounds[32767 - 257], "Sound(256)");  // k = 257
  EXPECT_EQ(sounds.back(), "Sound(256)");
}

// steps - 1 is read as a signed word: 32769 gives -32768 and 65535 gives -2. Both are below 1, so
// the loop never starts.
TEST_F(ExplodeBoxTest, MoreThan32768StepsDrawOnlyTheFullBox) {
  for (uint16_t steps : {32769, 40000, 65535}) {
    SCOPED_TRACE(testing::Message() << "steps " << steps);
    Clear();
    Explode(steps, 0xF0);
    EXPECT_EQ(All(), (Calls{"NoSound()", "SetFillStyle(1,1)", "SetColor(14)", "Bar(10,10,630,190)",
                            "NoSound()"}));
  }
}

TEST_F(ExplodeBoxTest, HighBitsOfModeAndColoursHaveNoEffect) {
  boxfx::ExplodeBox(10, 10, 630, 190, 50, 5, 0x80, 1, 1, 14);
  // All() returns a reference, so the calls are copied before the trace is cleared for the next
  // run.
  const Calls plain = All();
  const Calls plain_tone = [&] {
    Clear();
    boxfx::ExplodeBox(10, 10, 630, 190, 50, 5, 0x93, 2, 8, 15);
    return All();
  }();

  Clear();
  // Tone and kind bits shifted into the high byte must not switch anything on.
  boxfx::ExplodeBox(10, 10, 630, 190, 50, 5, 0xFF80, 0xAB01, 0x1201, 0xFF0E);
  EXPECT_EQ(All(), plain);
  Clear();
  // The low bytes are 0x93, 2, 8 and 15, the same values as in the plain_tone run.
  boxfx::ExplodeBox(10, 10, 630, 190, 50, 5, 0x1093, 0x0102, 0x0108, 0x010F);
  EXPECT_EQ(All(), plain_tone);
}

struct ArithmeticCase {
  const char* what;
  int16_t x1, x2;
  uint16_t steps, kind;
  Calls bars;
};

TEST_F(ExplodeBoxTest, GeometryTruncatesTowardZeroAndWrapsAtSixteenBits) {
  const ArithmeticCase cases[] = {
      // dx = -620 / 7 = -88, not -89.
      {"reversed box",
       630,
       10,
       7,
       boxfx::kFromLeft,
       {"Bar(630,10,538,190)", "Bar(630,10,450,190)", "Bar(630,10,362,190)", "Bar(630,10,274,190)",
        "Bar(630,10,186,190)", "Bar(630,10,98,190)", "Bar(630,10,10,190)"}},
      // px = -310 halves as the unsigned word 0xFECA, to 32613, and the sums wrap.
      {"unsigned half",
       630,
       10,
       2,
       boxfx::kFromCentre,
       {"Bar(-32293,55,-32603,145)", "Bar(630,10,10,190)"}},
      // 30000 - (-30000) is -5536 as a signed word; dx = -2768, and 30000 + 2768 wraps.
      {"wrapped difference",
       -30000,
       30000,
       2,
       boxfx::kFromLeft,
       {"Bar(-30000,10,-32768,190)", "Bar(-30000,10,30000,190)"}},
  };
  for (const ArithmeticCase& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    // The mode is the bare kind, so there are no outlines or tones, and the rows stay at 10 to
    // 190; only the columns differ between cases.
    boxfx::ExplodeBox(c.x1, 10, c.x2, 190, 0, c.steps, c.kind, 1, 1, 14);
    EXPECT_EQ(Only({"Bar"}), c.bars);
  }
}

TEST_F(ExplodeBoxTest, FinalBoxIsSolidFillWithNoOutlinesLeft) {
  // Fetched once but read after every kind, so the test relies on it showing the live pixels
  // rather than a copy.
  const auto screen = gfx::testing::Screen();
  for (uint16_t kind = 0; kind <= 8; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    // Wipes the screen to colour 0, or the finished box of the previous kind would hide pixels
    // this one failed to draw.
    gfx::SetFillStyle(gfx::kSolidFill, 0);
    gfx::Bar(0, 0, 639, 479);
    // 0xE0 asks for seven outlines in colour 14 on each intermediate box. The final bar has to
    // cover them all, since any pixel left in 14 counts as wrong.
    boxfx::ExplodeBox(10, 10, 630, 190, 0, 5, 0xE0 | kind, 1, gfx::kSolidFill, 14);
    std::size_t wrong = 0;
    for (int y = 0; y < gfx::kScreenHeight; ++y) {
      for (int x = 0; x < gfx::kScreenWidth; ++x) {
        // Both corners belong to the bar, so it covers 621 by 181 pixels.
        const bool inside = x >= 10 && x <= 630 && y >= 10 && y <= 190;
        if (screen[static_cast<std::size_t>(y) * gfx::kScreenWidth + x] != (inside ? 1 : 0)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
