// Stroked text on the screen against a model built from the font's strokes:
// each stroke placed in the text's box, turned for vertical text, and walked
// as a line within the clip. Random fonts, sizes, directions, justifications,
// places and viewports, on an indexed page and in an RGB window, set and
// flipped (on black a flip lights the same pixels a set does).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chr_font_writer.h"
#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "gfx/windows.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/raster/line_raster.h"
#include "graphics/text_state.h"

namespace {
using namespace gfx;

constexpr int kW = 640, kH = 480;

struct Case {
  int16_t font, direction, charsize;  // charsize 0: the user factors below
  int16_t mult_x, div_x, mult_y, div_y;
  int16_t horiz, vert;
  int16_t x, y;
  bool clip;
  int16_t vx0, vy0, vx1, vy1;  // the viewport
  bool flip;
  std::string text;
};

Case RandomCase(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(rng));
  };
  Case c{};
  c.font = pick(detail::kFirstStrokeFont, detail::kLastStrokeFont);
  c.direction = pick(0, 1) == 0 ? kHorizDir : kVertDir;
  c.charsize = pick(0, 10);
  c.mult_x = pick(1, 7);
  c.div_x = pick(1, 5);
  c.mult_y = pick(1, 7);
  c.div_y = pick(1, 5);
  c.horiz = pick(0, 2);
  c.vert = pick(0, 2);
  c.clip = pick(0, 3) != 0;
  c.vx0 = pick(0, kW / 2);
  c.vy0 = pick(0, kH / 2);
  c.vx1 = pick(c.vx0, kW - 1);
  c.vy1 = pick(c.vy0, kH - 1);
  // Around the viewport, so that texts cross its edges as often as not.
  c.x = pick(-120, c.vx1 - c.vx0 + 40);
  c.y = pick(-120, c.vy1 - c.vy0 + 40);
  c.flip = pick(0, 3) == 0;
  const int length = pick(1, 14);
  for (int i = 0; i < length; ++i) {
    // Mostly printable, now and then a code past the font's set.
    c.text += static_cast<char>(pick(0, 9) == 0 ? pick(1, 255) : pick(32, 126));
  }
  return c;
}

// The lit pixels the model expects, one flag a pixel.
std::vector<uint8_t> ModelPixels(const Case& c) {
  std::vector<uint8_t> lit(static_cast<size_t>(kW) * kH, 0);
  const detail::StrokeFont* font = detail::StrokeFontOf(c.font);
  const detail::StrokeScale scale = c.charsize == 0
                                        ? detail::StrokeScale{c.mult_x, c.div_x, c.mult_y, c.div_y}
                                        : detail::ScaleForCharSize(c.charsize);
  const int32_t width = detail::StrokeTextWidth(*font, c.text, scale);
  const int32_t height = detail::StrokeTextHeight(*font, scale);
  const bool vertical = c.direction == kVertDir;
  const int32_t w = vertical ? height : width, h = vertical ? width : height;
  const int32_t left = c.vx0 + c.x - w * c.horiz / 2;
  const int32_t top = c.vy0 + c.y - h * (2 - c.vert) / 2;
  const int32_t x0 = c.clip ? c.vx0 : 0, y0 = c.clip ? c.vy0 : 0;
  const int32_t x1 = c.clip ? c.vx1 : kW - 1, y1 = c.clip ? c.vy1 : kH - 1;
  detail::StrokeText(*font, c.text, scale, [&](const detail::Stroke& s) {
    int32_t ax = left + s.x1, ay = top + s.y1, bx = left + s.x2, by = top + s.y2;
    if (vertical) {
      ax = left + s.y1;
      ay = top + h - 1 - s.x1;
      bx = left + s.y2;
      by = top + h - 1 - s.x2;
    }
    detail::WalkLineIn(ax, ay, bx, by, x0, y0, x1, y1, [&](int32_t x, int32_t y, int64_t) {
      lit[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = 1;
    });
  });
  return lit;
}

std::string Describe(const Case& c) {
  return "font " + std::to_string(c.font) + " dir " + std::to_string(c.direction) + " size " +
         std::to_string(c.charsize) + " user " + std::to_string(c.mult_x) + "/" +
         std::to_string(c.div_x) + "," + std::to_string(c.mult_y) + "/" + std::to_string(c.div_y) +
         " justify " + std::to_string(c.horiz) + "," + std::to_string(c.vert) + " at " +
         std::to_string(c.x) + "," + std::to_string(c.y) + (c.clip ? " clipped" : " unclipped") +
         " viewport " + std::to_string(c.vx0) + "," + std::to_string(c.vy0) + "-" +
         std::to_string(c.vx1) + "," + std::to_string(c.vy1) + (c.flip ? " xor" : " copy") +
         " text of " + std::to_string(c.text.size());
}

class StrokedTextModel : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (detail::BuiltinStrokeFont(kTriplexFont) == nullptr) {
      GTEST_SKIP() << "built without the Hershey data";
    }
  }
  bool Rgb() const { return GetParam(); }

  // Draws the case on a black screen and says which pixels it lit: 1 for the
  // colour's own value, 2 for any other.
  std::vector<uint8_t> Drawn(const Case& c) const {
    SetViewport(0, 0, kW - 1, kH - 1, true);
    ClearDevice();
    PutPixel(0, 0, 13);
    const size_t bytes = Rgb() ? 4 : 1;
    const std::vector<uint8_t> colour(
        gfx::testing::Screen().begin(),
        gfx::testing::Screen().begin() + static_cast<ptrdiff_t>(bytes));
    ClearDevice();
    SetViewport(c.vx0, c.vy0, c.vx1, c.vy1, c.clip);
    SetWriteMode(c.flip ? kXorMode : kCopyMode);
    SetColor(13);
    SetTextStyle(c.font, c.direction, c.charsize);
    if (c.charsize == 0) SetUserCharSize(c.mult_x, c.div_x, c.mult_y, c.div_y);
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(c.x, c.y, c.text);
    const auto screen = gfx::testing::Screen();
    EXPECT_EQ(screen.size(), static_cast<size_t>(kW) * kH * bytes);
    std::vector<uint8_t> lit(static_cast<size_t>(kW) * kH, 0);
    for (size_t i = 0; i < lit.size(); ++i) {
      const auto pixel = screen.subspan(i * bytes, bytes);
      if (std::all_of(pixel.begin(), pixel.end(), [](uint8_t b) { return b == 0; })) continue;
      lit[i] = std::equal(pixel.begin(), pixel.end(), colour.begin()) ? 1 : 2;
    }
    return lit;
  }
};

TEST_P(StrokedTextModel, RandomTextsLightExactlyTheModelsPixels) {
  gfx::testing::StartGraphics();
  if (Rgb()) InitWindow(kW, kH);
  std::mt19937 rng(Rgb() ? 2024 : 1987);
  int shown = 0;  // cases that lit something: the clip must not hide them all
  for (int i = 0; i < 400; ++i) {
    const Case c = RandomCase(rng);
    const std::vector<uint8_t> drawn = Drawn(c), model = ModelPixels(c);
    shown += std::count(drawn.begin(), drawn.end(), 1) > 0 ? 1 : 0;
    if (drawn != model) {
      size_t first = 0;
      while (drawn[first] == model[first]) ++first;
      ADD_FAILURE() << "case " << i << ": " << Describe(c) << "; first difference at ("
                    << first % kW << ", " << first / kW << ")";
      return;
    }
  }
  EXPECT_GT(shown, 200);
}

// The same text drawn again and again in other settings between: whatever a
// drawing keeps must not leak into the next one.
TEST_P(StrokedTextModel, SettingsChangedBetweenTextsDrawEachAsTheModel) {
  gfx::testing::StartGraphics();
  if (Rgb()) InitWindow(kW, kH);
  std::mt19937 rng(77);
  Case c = RandomCase(rng);
  c.text = "Quick brown fox";
  for (int round = 0; round < 60; ++round) {
    c.flip = round % 5 == 4;
    const Case other = RandomCase(rng);
    c.font = other.font;
    c.direction = other.direction;
    c.charsize = other.charsize;
    c.mult_x = other.mult_x;
    c.div_x = other.div_x;
    c.x = static_cast<int16_t>(other.x / 2 + round % 3);
    c.y = static_cast<int16_t>(other.y / 2);
    c.clip = other.clip;
    ASSERT_EQ(Drawn(c), ModelPixels(c)) << "round " << round << ": " << Describe(c);
  }
}

// Large glyphs at many pen phases: more runs than are kept at once, so that
// what is kept starts over now and then, and every text still draws exactly.
TEST_P(StrokedTextModel, ManyLargeGlyphsAtManyPhasesStayExact) {
  gfx::testing::StartGraphics();
  if (Rgb()) InitWindow(kW, kH);
  std::string printable;
  for (int code = 32; code <= 126; ++code) printable += static_cast<char>(code);
  Case c{};
  c.font = kTriplexFont;
  c.charsize = 10;
  c.vx1 = kW - 1;
  c.vy1 = kH - 1;
  c.y = 100;
  for (int round = 0; round < 150; ++round) {
    // A different prefix each round puts every later glyph at other phases;
    // the text starts far left so that each glyph shows in some round.
    c.text = std::string(static_cast<size_t>(round % 7), '.') + std::string(round % 5, 'i') +
             printable.substr(static_cast<size_t>(round) % 60);
    c.x = static_cast<int16_t>(-100 * (round % 40));
    ASSERT_EQ(Drawn(c), ModelPixels(c)) << "round " << round;
  }
}

// Texts wider than 32 bits of pixels: their width saturates, so a text placed
// by it (centred, right-aligned, vertical) draws nothing, and a left-aligned
// one draws its start as a short text would. Never an overflow.
TEST_P(StrokedTextModel, TextsWiderThanThirtyTwoBitsDrawOnlyWhatCanBePlaced) {
  gfx::testing::StartGraphics();
  if (Rgb()) InitWindow(kW, kH);
  const std::string huge(5000, 'W');
  struct Far {
    int16_t direction, horiz, vert;
    bool draws;  // its start, as "WW"
  };
  const Far cases[] = {
      {kHorizDir, kLeftText, kTopText, true},      {kHorizDir, kLeftText, kBottomText, true},
      {kHorizDir, kCenterText, kTopText, false},   {kHorizDir, kRightText, kTopText, false},
      {kVertDir, kLeftText, kTopText, false},      {kVertDir, kLeftText, kBottomText, false},
      {kVertDir, kCenterText, kCenterText, false},
  };
  for (const Far& f : cases) {
    Case c{};
    c.font = kTriplexFont;
    c.direction = f.direction;
    c.mult_x = 32767;
    c.div_x = 1;
    c.mult_y = 1;
    c.div_y = 1;
    c.horiz = f.horiz;
    c.vert = f.vert;
    c.vx1 = kW - 1;
    c.vy1 = kH - 1;
    // The first W's first stroke, some 25,000 pixels in at this stretch,
    // crosses the screen from here.
    c.x = -30000;
    c.y = 200;
    c.text = huge;
    const std::vector<uint8_t> drawn = Drawn(c);
    ASSERT_EQ(TextWidth(huge), INT32_MAX);  // in the style Drawn set
    c.text = "WW";
    const std::vector<uint8_t> start = Drawn(c);
    if (f.draws) {
      EXPECT_EQ(drawn, start) << Describe(c);
      EXPECT_GT(std::count(drawn.begin(), drawn.end(), 1), 0) << Describe(c);
    } else {
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), kW * kH) << Describe(c);
    }
  }
}

// A font loaded from a file, dropped with the platform's reset and another
// loaded in its place (perhaps at the same address): each draws its own shapes.
TEST_P(StrokedTextModel, AFontLoadedAfterAResetDrawsItsOwnShapes) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("stroked_model_" + std::to_string(getpid()) + ".CHR");
  for (int variant = 0; variant < 3; ++variant) {
    regionfx_test::ChrFontLayout layout = regionfx_test::SmallChrFont();
    for (size_t i = 1; i < layout.glyphs.size(); ++i) {
      layout.glyphs[i].strokes = {
          {regionfx_test::ChrOp::kMove, 0, static_cast<int>(i % 4)},
          {regionfx_test::ChrOp::kDraw, static_cast<int>(i % 9) + variant * 3, 20 - variant * 5},
          {regionfx_test::ChrOp::kDraw, 9, -variant}};
    }
    {
      const std::vector<uint8_t> bytes = regionfx_test::WriteChrFont(layout);
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    gfx::testing::StartGraphics();
    if (Rgb()) InitWindow(kW, kH);
    const int16_t font = InstallUserFont(file.string());
    ASSERT_GT(font, detail::kLastStrokeFont);
    Case c{};
    c.font = font;
    c.charsize = 5;  // the same scale each time: only the font differs
    c.vx1 = kW - 1;
    c.vy1 = kH - 1;
    c.x = 20;
    c.y = 20;
    c.text = "!#$%&()*+,-./0123456789:;<=>?@A";
    for (const int16_t direction : {kHorizDir, kVertDir}) {
      c.direction = direction;
      ASSERT_EQ(Drawn(c), ModelPixels(c)) << "variant " << variant << ": " << Describe(c);
    }
  }
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Pixels, StrokedTextModel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rgb" : "Indexed"; });

}  // namespace
