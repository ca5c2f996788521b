// Recordings: frames on the virtual clock, their delays and rectangles, and the
// file on every end of a program.
#include "recording/recording.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "graphics/framebuffer.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "gif_reader.h"
#include "png_image.h"
#include "program_run.h"

namespace {
using gfx::detail::kHeight;
using gfx::detail::kWidth;
using regionfx_test::Gif;
using regionfx_test::GifFrame;
using regionfx_test::Picture;
using regionfx_test::ReadGif;
using regionfx_test::Rect;

Picture Screen() {
  auto s = gfx::testing::Screen();
  return {s.begin(), s.end()};
}

// Hundredths of a second of the virtual clock, rounded.
int VirtualCentiseconds() {
  return static_cast<int>((gfx::testing::VirtualMicros() + 5000) / 10000);
}

void FillBar(uint16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  gfx::SetFillStyle(gfx::kSolidFill, colour);
  gfx::Bar(x1, y1, x2, y2);
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::StartGraphics();
    ASSERT_TRUE(gfx::detail::StartRecording(path_));
  }
  void TearDown() override {
    gfx::detail::FinishRecording();
    gfx::testing::ResetPlatform();
  }
  Gif Finish() {
    gfx::detail::FinishRecording();
    auto gif = ReadGif(path_);
    EXPECT_TRUE(gif.has_value());
    return gif.value_or(Gif{});
  }
  regionfx_test::TempDir dir_;
  std::string path_ = dir_.File("run.gif");
};

TEST_F(RecordingTest, FramesHoldTheChangedRectanglesForTheirVirtualTime) {
  FillBar(4, 10, 10, 100, 50);
  Picture first = Screen();
  gfx::Delay(1000);
  FillBar(2, 200, 10, 300, 50);
  Picture second = Screen();
  gfx::Delay(35);
  FillBar(1, 0, 100, 639, 479);
  Picture third = Screen();
  gfx::Delay(500);
  int total = VirtualCentiseconds();
  Gif gif = Finish();

  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  std::vector<uint32_t> palette;
  for (const auto& c : gfx::detail::Palette()) palette.push_back(c.r << 16 | c.g << 8 | c.b);
  EXPECT_EQ(gif.palette, palette);
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[0].rect, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(gif.frames[1].rect, (Rect{200, 10, 101, 41}));
  EXPECT_EQ(gif.frames[2].rect, (Rect{0, 100, 640, 380}));
  // The third picture came at 1035 ms, so the frame after the next tick (1040 ms).
  EXPECT_EQ(gif.frames[0].delay, 100);
  EXPECT_EQ(gif.frames[1].delay, 4);
  EXPECT_EQ(gif.frames[2].delay, 50);
  EXPECT_EQ(gif.TotalDelay(), total) << gif.Delays();
  EXPECT_EQ(gif.frames[0].picture, first);
  EXPECT_EQ(gif.frames[1].picture, second);
  EXPECT_EQ(gif.frames[2].picture, third);
}

TEST_F(RecordingTest, PicturesShorterThanAPeriodAreSkippedAndRepeatsMerged) {
  FillBar(4, 0, 0, 99, 99);
  gfx::Delay(5);
  FillBar(2, 0, 0, 99, 99);  // gone before the next sample
  gfx::Delay(5);
  FillBar(14, 0, 0, 99, 99);
  Picture last = Screen();
  gfx::Delay(100);
  FillBar(14, 0, 0, 99, 99);  // drawn again, unchanged
  gfx::Delay(100);
  int total = VirtualCentiseconds();
  Gif gif = Finish();

  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 2);
  EXPECT_EQ(gif.frames[1].delay, 19);
  EXPECT_EQ(gif.frames[1].picture, last);
  EXPECT_EQ(gif.TotalDelay(), total) << gif.Delays();
}

TEST_F(RecordingTest, ThePictureAtTheEndIsShownEvenWhenItLastedNoTime) {
  gfx::Delay(1000);
  FillBar(4, 0, 0, 9, 9);
  Picture last = Screen();
  Gif gif = Finish();
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 98);
  EXPECT_EQ(gif.frames[1].delay, 2);
  EXPECT_EQ(gif.frames[1].picture, last);
  EXPECT_EQ(gif.TotalDelay(), 100);
}

TEST_F(RecordingTest, AShortLastFrameGivesWayToThePictureAtTheEnd) {
  FillBar(4, 0, 0, 9, 9);
  gfx::Delay(30);
  FillBar(2, 20, 20, 29, 29);
  Picture last = Screen();
  Gif gif = Finish();
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].delay, 3);
  EXPECT_EQ(gif.frames[0].picture, last);
}

TEST_F(RecordingTest, PausesLongerThanTheDelayFieldAreSplit) {
  FillBar(4, 0, 0, 9, 9);
  for (int i = 0; i < 10; ++i) gfx::Delay(65535);
  gfx::Delay(10);  // 65,536 hundredths in all: one more than a delay holds
  Picture last = Screen();
  Gif gif = Finish();
  ASSERT_GE(gif.frames.size(), 2u);
  for (const GifFrame& f : gif.frames) {
    EXPECT_GE(f.delay, 2);
    EXPECT_LE(f.delay, 65535);
  }
  EXPECT_EQ(gif.TotalDelay(), 65536);
  EXPECT_EQ(gif.frames.back().picture, last);
}

TEST_F(RecordingTest, PacedTransfersAreSampledAtLeast25TimesASecond) {
  // Rows copied down the screen two at a time, as a strip transition does.
  FillBar(14, 0, 0, 600, 1);
  std::vector<uint8_t> block(gfx::ImageSize(0, 0, 600, 1));
  gfx::GetImage(0, 0, 600, 1, block);
  for (int16_t y = 2; y < 400; y += 2) gfx::PutImage(0, y, block, gfx::kCopyPut);
  int total = VirtualCentiseconds();
  Gif gif = Finish();
  ASSERT_GT(gif.frames.size(), 2u);
  EXPECT_EQ(gif.TotalDelay(), total) << gif.Delays();
  for (size_t i = 1; i + 1 < gif.frames.size(); ++i) {
    EXPECT_LE(gif.frames[i].delay, 4) << "frame " << i;
    EXPECT_LT(gif.frames[i].rect.h, 40) << "frame " << i << " holds more than its rows";
  }
}

TEST(Recording, AFileThatCannotBeCreatedIsRefused) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(gfx::detail::StartRecording("/nonexistent-dir/run.gif"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent-dir/run.gif"), std::string::npos) << err;
  EXPECT_FALSE(gfx::detail::Recording());
}

struct EndCase {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
};

// Every end of a program writes the recording, ending on the last picture.
TEST(RecordingOfAProgram, IsWrittenOnEveryEnd) {
  const std::vector<EndCase> cases = {
      {"normal end", {"--video=headless", "--keys=\\e"}, 0},
      {"error end", {"--video=headless", "--keys=h"}, 7},
      {"break key", {"--video=headless", "--keys=\\c"}, 255},
      {"no graphics", {"--video=none"}, 1},
  };
  for (const EndCase& c : cases) {
    regionfx_test::TempDir dir;
    std::vector<std::string> args = c.args;
    args.push_back("--record=run.gif");
    args.push_back("--screenshot=last.png");
    auto run = regionfx_test::RunIn(dir.path(), GFX_PROBE, args, 20);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << ": " << run.err;
    auto gif = ReadGif(dir.File("run.gif"));
    ASSERT_TRUE(gif.has_value()) << c.what;
    ASSERT_FALSE(gif->frames.empty()) << c.what;
    auto shot = regionfx_test::ReadIndexedPng(dir.File("last.png"));
    ASSERT_TRUE(shot.has_value()) << c.what;
    EXPECT_EQ(gif->frames.back().picture, shot->pixels) << c.what;
  }
}

}  // namespace
