// Recordings: frames on the virtual clock, their delays and rectangles, and the
// file on every end of a program.
#include "recording/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/palette.h"
#include "gfx/testing.h"
#include "gif_reader.h"
#include "graphics/framebuffer.h"
#include "png_image.h"
#include "program_run.h"

namespace {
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

// Boxes opened over a cross-hatch and closed again strip by strip, with text:
// frames where much of the changed rectangle is what the picture showed.
void BoxesOverAHatch() {
  gfx::SetFillStyle(gfx::kXHatchFill, 11);
  gfx::Bar(0, 0, 639, 479);
  gfx::SetColor(15);
  gfx::OutTextXY(8, 470, "Screen: 1");
  gfx::Delay(100);
  for (int16_t box = 0; box < 4; ++box) {
    auto x1 = static_cast<int16_t>(40 + box * 90);
    auto y1 = static_cast<int16_t>(30 + box * 70);
    auto x2 = static_cast<int16_t>(x1 + 220);
    auto y2 = static_cast<int16_t>(y1 + 160);
    std::vector<uint8_t> under(gfx::ImageSize(x1, y1, x2, y2));
    gfx::GetImage(x1, y1, x2, y2, under);
    // A frame and a line of text: inside, the picture still shows the hatch.
    auto colour = static_cast<uint16_t>(box + 1);
    FillBar(colour, x1, y1, x2, static_cast<int16_t>(y1 + 1));
    FillBar(colour, x1, static_cast<int16_t>(y2 - 1), x2, y2);
    FillBar(colour, x1, y1, static_cast<int16_t>(x1 + 1), y2);
    FillBar(colour, static_cast<int16_t>(x2 - 1), y1, x2, y2);
    gfx::SetColor(14);
    gfx::OutTextXY(static_cast<int16_t>(x1 + 8), static_cast<int16_t>(y1 + 8), "A box");
    gfx::Delay(200);
    // Back again, eight rows a strip.
    for (int16_t y = y1; y <= y2; y += 8) {
      auto last = static_cast<int16_t>(std::min<int>(y + 7, y2));
      std::vector<uint8_t> strip(gfx::ImageSize(x1, y, x2, last));
      gfx::GetImage(x1, static_cast<int16_t>(y + 240), x2, static_cast<int16_t>(last + 240), strip);
      gfx::PutImage(x1, y, strip, gfx::kCopyPut);
    }
    gfx::PutImage(x1, y1, under, gfx::kCopyPut);
    gfx::Delay(100);
  }
}

// The smaller coding shows the very same frames, at the same times, as every
// frame written whole.
TEST(Recording, TransparentPixelsChangeNoFrameNorDelay) {
  regionfx_test::TempDir dir;
  auto record = [&](const std::string& name, bool opaque) {
    gfx::testing::StartGraphics();
    gfx::detail::RecordOpaqueFrames(opaque);
    EXPECT_TRUE(gfx::detail::StartRecording(dir.File(name)));
    BoxesOverAHatch();
    gfx::detail::FinishRecording();
    gfx::detail::RecordOpaqueFrames(false);
    gfx::testing::ResetPlatform();
    return ReadGif(dir.File(name));
  };
  auto whole = record("whole.gif", true);
  auto small = record("small.gif", false);
  ASSERT_TRUE(whole && small);
  ASSERT_EQ(small->frames.size(), whole->frames.size());
  ASSERT_GT(whole->frames.size(), 10u);
  for (size_t i = 0; i < whole->frames.size(); ++i) {
    EXPECT_EQ(small->frames[i].rect, whole->frames[i].rect) << "frame " << i;
    EXPECT_EQ(small->frames[i].delay, whole->frames[i].delay) << "frame " << i;
    ASSERT_EQ(small->frames[i].picture, whole->frames[i].picture) << "frame " << i;
  }
  auto size = [&](const std::string& name) { return std::filesystem::file_size(dir.File(name)); };
  EXPECT_LT(size("small.gif"), size("whole.gif") * 9 / 10);
}

// 64-bit FNV-1a of a file's bytes.
uint64_t FileHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    hash = (hash ^ static_cast<uint8_t>(*it)) * 0x100000001b3ULL;
  }
  return hash;
}

// Bars over a hatch, strips copied back, the palette changed and restored, a
// long pause: every kind of frame a classic program's recording holds.
void ClassicScene() {
  gfx::SetFillStyle(gfx::kXHatchFill, 11);
  gfx::Bar(0, 0, 639, 479);
  gfx::Delay(100);
  for (int16_t box = 0; box < 5; ++box) {
    auto x1 = static_cast<int16_t>(30 + box * 100);
    auto y1 = static_cast<int16_t>(20 + box * 80);
    FillBar(static_cast<uint16_t>(box + 1), x1, y1, static_cast<int16_t>(x1 + 150),
            static_cast<int16_t>(y1 + 90));
    gfx::Delay(60);
    for (int16_t y = y1; y <= y1 + 90; y += 10) {
      std::vector<uint8_t> strip(
          gfx::ImageSize(x1, y, static_cast<int16_t>(x1 + 150), static_cast<int16_t>(y + 9)));
      gfx::GetImage(x1, static_cast<int16_t>(y + 200), static_cast<int16_t>(x1 + 150),
                    static_cast<int16_t>(y + 209), strip);
      gfx::PutImage(x1, y, strip, gfx::kCopyPut);
    }
  }
  gfx::SetPalette(1, 4);
  gfx::Delay(200);
  gfx::SetPalette(1, 1);
  for (int i = 0; i < 12; ++i) gfx::Delay(60000);  // longer than one delay holds
}

// A classic recording is pinned to the bytes it had before RGB frames were
// recorded in full colour (our own GIF writer is held to giflib's bytes by
// the GifBlocks tests).
TEST(Recording, AClassicRecordingKeepsEveryByte) {
  regionfx_test::TempDir dir;
  gfx::testing::StartGraphics();
  ASSERT_TRUE(gfx::detail::StartRecording(dir.File("classic.gif")));
  ClassicScene();
  gfx::detail::FinishRecording();
  gfx::testing::ResetPlatform();
  EXPECT_EQ(FileHash(dir.File("classic.gif")), 0x40e1037a2a953243ULL);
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
