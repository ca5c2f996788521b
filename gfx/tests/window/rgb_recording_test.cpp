// Recordings and screenshots of RGB windows: every size, the colours exact
// where a frame holds 256 or fewer, near where it holds more, only the changed
// rectangles, and tables only where the 16 colours do not do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "gif_reader.h"
#include "graphics/frame_view.h"
#include "png_image.h"
#include "program_run.h"
#include "recording/recording.h"
#include "recording/screenshot.h"

namespace {
using regionfx_test::Gif;
using regionfx_test::ReadGif;
using regionfx_test::Rect;

using Colours = std::vector<uint32_t>;  // 0xRRGGBB, row by row

// What the window shows now.
Colours Shown() {
  const gfx::detail::FrameView frame = gfx::detail::ShownFrame();
  Colours out;
  out.reserve(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const gfx::detail::Rgb c = frame.ColourAt(x, y, gfx::detail::Palette());
      out.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    }
  }
  return out;
}

void FillBar(uint32_t colour, int x1, int y1, int x2, int y2) {
  gfx::SetFillStyle(gfx::kSolidFill, colour);
  gfx::Bar(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
           static_cast<int16_t>(y2));
}

// The largest difference of a channel between two pictures, and the mean.
struct Difference {
  int worst = 0;
  double mean = 0;
};

Difference Compare(const Colours& a, const Colours& b) {
  Difference d;
  if (a.size() != b.size() || a.empty()) return {256, 256};
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>(a[i] >> shift & 0xFF);
      const int cb = static_cast<int>(b[i] >> shift & 0xFF);
      d.worst = std::max(d.worst, std::abs(ca - cb));
      sum += std::abs(ca - cb);
    }
  }
  d.mean = sum / (3.0 * static_cast<double>(a.size()));
  return d;
}

class RgbRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
  void TearDown() override {
    gfx::detail::FinishRecording();
    gfx::detail::RecordOpaqueFrames(false);
    gfx::testing::ResetPlatform();
  }
  void Start(const std::string& name, bool opaque = false) {
    gfx::detail::RecordOpaqueFrames(opaque);
    ASSERT_TRUE(gfx::detail::StartRecording(dir_.File(name)));
  }
  Gif Finish(const std::string& name) {
    gfx::detail::FinishRecording();
    auto gif = ReadGif(dir_.File(name));
    EXPECT_TRUE(gif.has_value()) << name;
    return gif.value_or(Gif{});
  }
  regionfx_test::TempDir dir_;
};

// Bands of 200 colours, then two small changes, one of them in a BGI colour:
// at every size, each frame shows the window's colours exactly and holds just
// the rectangle that changed; the screenshot is the same picture in 24 bits.
TEST_F(RgbRecordingTest, WindowsOfEverySizeAreRecordedAndShotExactly) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {2, 3}, {17, 5}, {200, 1}, {640, 480}, {1920, 1080}, {4096, 40}, {30, 4096}};
  for (const auto& size : sizes) {
    const std::string what = std::to_string(size.w) + " x " + std::to_string(size.h);
    gfx::testing::StartGraphics();
    Start("run.gif");
    ASSERT_GE(gfx::InitWindow(size.w, size.h), 0) << what;
    FillBar(gfx::ColorRgb(10, 20, 30), 0, 0, size.w - 1, size.h - 1);
    gfx::Delay(100);
    for (int k = 0; k < 200; ++k) {
      const int x1 = k * size.w / 200;
      const int x2 = (k + 1) * size.w / 200 - 1;
      if (x2 < x1) continue;
      FillBar(gfx::ColorRgb(static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                            static_cast<uint8_t>(k * 3)),
              x1, 0, x2, size.h - 1);
    }
    gfx::Delay(100);
    const Colours bands = Shown();
    const int cx = size.w / 2;
    const int cy = size.h / 2;
    gfx::PutPixel(static_cast<int16_t>(cx), static_cast<int16_t>(cy), gfx::ColorRgb(1, 2, 3));
    gfx::Delay(100);
    const Colours dot = Shown();
    FillBar(14, 0, 0, std::min(size.w, 3) - 1, std::min(size.h, 2) - 1);
    gfx::Delay(100);
    const Colours corner = Shown();
    const std::string shot = dir_.File("shot.png");
    ASSERT_TRUE(gfx::detail::WritePng(shot, gfx::detail::ShownFrame(), gfx::detail::Palette()));
    const Gif gif = Finish("run.gif");

    EXPECT_EQ(gif.width, size.w) << what;
    EXPECT_EQ(gif.height, size.h) << what;
    ASSERT_GE(gif.frames.size(), 3u) << what;
    const auto& frames = gif.frames;
    const size_t n = frames.size();
    EXPECT_EQ(frames[n - 3].colours, bands) << what;
    EXPECT_EQ(frames[n - 2].colours, dot) << what;
    EXPECT_EQ(frames[n - 1].colours, corner) << what;
    if (size.w * size.h > 6) {
      EXPECT_EQ(frames[n - 2].rect, (Rect{cx, cy, 1, 1})) << what;
      EXPECT_EQ(frames[n - 1].rect, (Rect{0, 0, std::min(size.w, 3), std::min(size.h, 2)})) << what;
      // Yellow and the colours it covers are among the 16: no table needed.
      EXPECT_EQ(frames[n - 1].table_size, 0) << what;
    }

    std::ifstream png(shot, std::ios::binary);
    const std::vector<char> head((std::istreambuf_iterator<char>(png)), {});
    ASSERT_GT(head.size(), 26u) << what;
    EXPECT_EQ(head[24], 8) << what << ": 8 bits a channel";
    EXPECT_EQ(head[25], 2) << what << ": RGB";
    const auto image = regionfx_test::ReadRgbPng(shot);
    ASSERT_TRUE(image.has_value()) << what;
    EXPECT_EQ(image->width, size.w) << what;
    EXPECT_EQ(image->height, size.h) << what;
    EXPECT_EQ(image->pixels, corner) << what;
    gfx::detail::FinishRecording();
    gfx::testing::ResetPlatform();
  }
}

// A gradient of every red and blue level with green across, then a block of
// it moved over the window: more than 256 colours a frame, each pixel near
// its own (the bounds of rgb_quantiser.h's median cut on gradients).
TEST_F(RgbRecordingTest, AGradientIsRecordedWithinAStatedError) {
  Start("gradient.gif");
  ASSERT_EQ(gfx::InitWindow(640, 480), 0);
  auto gradient = [](int x, int y) {
    return gfx::ColorRgb(static_cast<uint8_t>(x * 255 / 639), static_cast<uint8_t>(y * 255 / 479),
                         static_cast<uint8_t>((x + y) * 255 / 1118));
  };
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      gfx::PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), gradient(x, y));
    }
  }
  gfx::Delay(100);
  std::vector<Colours> pictures = {Shown()};
  for (int step = 1; step <= 4; ++step) {
    const int left = step * 100;
    const int top = step * 60;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 120; ++x) {
        gfx::PutPixel(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y),
                      gradient(639 - x * 5, 479 - y * 6));
      }
    }
    gfx::Delay(100);
    pictures.push_back(Shown());
  }
  const Gif gif = Finish("gradient.gif");
  ASSERT_GE(gif.frames.size(), pictures.size());
  const size_t first = gif.frames.size() - pictures.size();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& frame = gif.frames[first + i];
    const Difference d = Compare(frame.colours, pictures[i]);
    EXPECT_LE(d.worst, 20) << "frame " << i;
    EXPECT_LE(d.mean, 4.0) << "frame " << i;
    EXPECT_GT(frame.table_size, 16) << "frame " << i;
    if (i > 0) {
      // The block and nothing more.
      EXPECT_EQ(frame.rect, (Rect{static_cast<int>(i) * 100, static_cast<int>(i) * 60, 120, 80}))
          << "frame " << i;
    }
  }
}

// Frames drawn over a gradient, the first ones over more than 256 of its
// columns (so more than 256 colours, and a cut table): the transparent pixels of the smaller coding
// show the very same colours as every frame written whole.
TEST_F(RgbRecordingTest, TransparentPixelsChangeNoColour) {
  auto record = [&](const std::string& name, bool opaque) {
    gfx::testing::StartGraphics();
    Start(name, opaque);
    EXPECT_EQ(gfx::InitWindow(300, 200), 0);
    for (int x = 0; x < 300; ++x) {
      gfx::SetColor(gfx::ColorRgb(static_cast<uint8_t>(x), 40, static_cast<uint8_t>(299 - x)));
      gfx::Line(static_cast<int16_t>(x), 0, static_cast<int16_t>(x), 199);
    }
    gfx::Delay(100);
    for (int step = 0; step < 12; ++step) {
      const int x1 = 5 + step * 10;
      const int y1 = 5 + step * 8;
      gfx::SetColor(gfx::ColorRgb(250, 250, static_cast<uint8_t>(step * 20)));
      gfx::Rectangle(static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                     static_cast<int16_t>(295 - step * 5),
                     static_cast<int16_t>(y1 + 50 + step * 6));
      gfx::Delay(60);
    }
    return Finish(name);
  };
  const Gif whole = record("whole.gif", true);
  const Gif small = record("small.gif", false);
  ASSERT_EQ(small.frames.size(), whole.frames.size());
  ASSERT_GT(whole.frames.size(), 10u);
  for (size_t i = 0; i < whole.frames.size(); ++i) {
    EXPECT_EQ(small.frames[i].rect, whole.frames[i].rect) << "frame " << i;
    EXPECT_EQ(small.frames[i].delay, whole.frames[i].delay) << "frame " << i;
    ASSERT_EQ(small.frames[i].colours, whole.frames[i].colours) << "frame " << i;
  }
  const auto size = [&](const std::string& name) {
    std::ifstream in(dir_.File(name), std::ios::binary | std::ios::ate);
    return static_cast<size_t>(in.tellg());
  };
  EXPECT_LT(size("small.gif"), size("whole.gif") * 8 / 10);
}

// A window opened first thing sets the recording's size and kind; a later
// window of another size is cut or padded to it, in its own colours.
TEST_F(RgbRecordingTest, AWindowOpenedFirstGivesTheRecordingItsSize) {
  Start("run.gif");
  ASSERT_EQ(gfx::InitWindow(200, 120), 0);
  FillBar(gfx::ColorRgb(250, 80, 80), 0, 0, 99, 59);
  gfx::Delay(100);
  ASSERT_EQ(gfx::InitWindow(50, 300), 1);
  FillBar(14, 0, 0, 49, 299);
  gfx::Delay(100);
  const Gif gif = Finish("run.gif");
  EXPECT_EQ(gif.width, 200);
  EXPECT_EQ(gif.height, 120);
  ASSERT_GE(gif.frames.size(), 2u);
  const Colours& red = gif.frames[gif.frames.size() - 2].colours;
  EXPECT_EQ(red[0], 0xFA5050u);
  EXPECT_EQ(red[59 * 200 + 99], 0xFA5050u);
  EXPECT_EQ(red[60 * 200 + 100], 0u);
  const Colours& yellow = gif.frames.back().colours;
  EXPECT_EQ(yellow[119 * 200 + 49], 0xFFFF55u);
  EXPECT_EQ(yellow[0 * 200 + 50], 0u);
}

// A window opened after a classic picture was drawn joins a recording of the
// 16 colours: its RGB pixels take the nearest of them, as before.
TEST_F(RgbRecordingTest, AWindowAfterAClassicPictureTakesTheNearestColours) {
  Start("run.gif");
  FillBar(2, 0, 0, 9, 9);
  gfx::Delay(100);
  ASSERT_GE(gfx::InitWindow(640, 480), 0);
  FillBar(gfx::ColorRgb(250, 80, 80), 0, 0, 99, 59);  // nearest: 12
  gfx::Delay(100);
  const Gif gif = Finish("run.gif");
  ASSERT_GE(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames.back().picture[0], 12);
  EXPECT_EQ(gif.frames.back().colours[0], 0xFF5555u);
  for (const auto& frame : gif.frames) EXPECT_LE(frame.table_size, 16);
}

}  // namespace
