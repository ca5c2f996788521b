// readimagefile and writeimagefile: round trips in both formats and both kinds
// of frame, scaling into the rectangle, clipping, and files that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/image_files.h"
#include "gfx/rgb.h"
#include "gfx/testing.h"
#include "gfx/windows.h"

namespace {
using namespace gfx;
namespace fs = std::filesystem;

// Gives each test a reset platform and a scratch directory. TearDown removes the directory with
// its contents, so tests can leave their files behind.
class ImageFileCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::ResetPlatform();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("regionfx_image_calls_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    gfx::testing::ResetPlatform();
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::vector<uint8_t> Picture() {
    // Returns a copy of the screen bytes, so a picture taken before a call can be compared with
    // the screen after it.
    auto s = gfx::testing::Screen();
    return {s.begin(), s.end()};
  }
  // A 16 x 8 picture of distinct colours at the top-left corner.
  static void DrawSample() {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The largest values, 15 * 16 = 240 and 7 * 32 = 224, still fit a byte. The constant blue
        // of 77 keeps even the pixel at (0, 0) different from the cleared background.
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                 ColorRgb(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 77));
      }
    }
  }
  fs::path dir_;
};

TEST_F(ImageFileCallsTest, BothFormatsRoundTripAndScale) {
  for (const char* name : {"a.bmp", "a.png", "A.PNG"}) {
    InitWindow(64, 48);
    DrawSample();
    // Both corners are inclusive: 0..15 by 0..7 is the whole 16 x 8 sample.
    WriteImageFile(Path(name), 0, 0, 15, 7);
    ASSERT_EQ(GraphResult(), kGrOk) << name;
    ClearDevice();
    ReadImageFile(Path(name), 10, 10);  // its own size
    ASSERT_EQ(GraphResult(), kGrOk) << name;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(GetPixel(static_cast<int16_t>(10 + x), static_cast<int16_t>(10 + y)),
                  ColorRgb(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 77))
            << name;
      }
    }
    // Column 26 = 10 + 16 is the first one right of the picture and must still be cleared.
    EXPECT_EQ(GetPixel(26, 10), 0u);
    // Twice the size: each pixel becomes a 2 x 2 square.
    ClearDevice();
    ReadImageFile(Path(name), 0, 0, 31, 15);
    // The 32 x 16 target halves back to the source: (31, 15) and (30, 14) both come from (15, 7),
    // and (2, 0) comes from (1, 0).
    EXPECT_EQ(GetPixel(31, 15), ColorRgb(15 * 16, 7 * 32, 77));
    EXPECT_EQ(GetPixel(30, 14), ColorRgb(15 * 16, 7 * 32, 77));
    EXPECT_EQ(GetPixel(2, 0), ColorRgb(16, 0, 77));
    CloseWindow();
  }
}

TEST_F(ImageFileCallsTest, ReadingIsClippedToTheViewport) {
  InitWindow(40, 30);
  DrawSample();
  WriteImageFile(Path("s.bmp"), 0, 0, 15, 7);
  ClearDevice();
  SetViewport(10, 10, 19, 19, true);
  // Far larger than the window and partly off it: only the viewport changes.
  ReadImageFile(Path("s.bmp"), -1000000, -5, 2000000000, 3000);
  EXPECT_EQ(GraphResult(), kGrOk);
  // Opens the viewport to the whole window again, so that the loop below can address pixels
  // outside the clipped area.
  SetViewport(0, 0, 39, 29, true);
  int outside = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 10 && x <= 19 && y >= 10 && y <= 19;
      if (!in) outside += GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != 0;
    }
  }
  EXPECT_EQ(outside, 0);
  // Without this check, a read that drew nothing at all would pass the count above.
  EXPECT_NE(GetPixel(15, 15), 0u);
}

TEST_F(ImageFileCallsTest, ClassicModesTakeTheNearestColours) {
  gfx::testing::StartGraphics();
  SetFillStyle(kSolidFill, 12);
  Bar(0, 0, 7, 7);
  WriteImageFile(Path("c.bmp"), 0, 0, 7, 7);
  ASSERT_EQ(GraphResult(), kGrOk);
  ClearDevice();
  ReadImageFile(Path("c.bmp"), 100, 100);
  // The colour must come back as number 12, the one the bar was filled with. The 8 x 8 picture
  // placed at 100 ends at 107, so 108 is still background.
  EXPECT_EQ(GetPixel(100, 100), 12u);
  EXPECT_EQ(GetPixel(107, 107), 12u);
  EXPECT_EQ(GetPixel(108, 108), 0u);
}

TEST_F(ImageFileCallsTest, BadFilesAreRefusedAndChangeNothing) {
  InitWindow(32, 32);
  DrawSample();
  WriteImageFile(Path("good.bmp"), 0, 0, 15, 7);
  std::vector<char> good;
  {
    std::ifstream in(Path("good.bmp"), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // 54 bytes are the two bitmap headers. The edits below index into them, so the test stops here
  // if the file was not written.
  ASSERT_GT(good.size(), 54u);
  auto write = [&](const char* name, std::vector<char> bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  write("truncated.bmp", std::vector<char>(good.begin(), good.begin() + 60));
  std::vector<char> huge = good;
  // Bytes 18 to 21 hold the width, low byte first. 16 becomes 0x7F00007F, which is still positive,
  // so the file is refused for its size and not for a negative width.
  huge[18] = 0x7F;  // a width beyond the limits
  huge[21] = 0x7F;
  write("huge.bmp", huge);
  std::vector<char> damaged = good;
  damaged[28] = 7;  // seven bits a pixel
  write("damaged.bmp", damaged);
  write("empty.bmp", {});
  write("text.png", std::vector<char>{'h', 'e', 'l', 'l', 'o'});
  // The link leads to the intact bitmap, so a refusal can only come from the link itself.
  fs::create_symlink(Path("good.bmp"), Path("link.bmp"));
  fs::create_directory(Path("dir.bmp"));
  struct Case {
    std::string path;
    int16_t code;
  };
  const Case cases[] = {
      {Path("missing.bmp"), kGrFileNotFound},     {"", kGrFileNotFound},
      {Path("dir.bmp"), kGrFileNotFound},         {Path("link.bmp"), kGrFileNotFound},
      {Path("truncated.bmp"), kGrInvalidVersion}, {Path("damaged.bmp"), kGrInvalidVersion},
      {Path("huge.bmp"), kGrNoLoadMem},           {Path("empty.bmp"), kGrInvalidVersion},
      {Path("text.png"), kGrInvalidVersion},
  };
  const std::vector<uint8_t> before = Picture();
  for (const Case& c : cases) {
    // The target covers the whole 32 x 32 window, over a sample that is already drawn, so a
    // partial draw before the refusal would show in the comparison.
    ReadImageFile(c.path, 0, 0, 31, 31);
    EXPECT_EQ(GraphResult(), c.code) << c.path;
    EXPECT_EQ(Picture(), before) << c.path;
  }
  // Writing goes through no link and into no directory.
  WriteImageFile(Path("link.bmp"), 0, 0, 3, 3);
  EXPECT_EQ(GraphResult(), kGrIoError);
  WriteImageFile(Path("dir.bmp"), 0, 0, 3, 3);
  EXPECT_EQ(GraphResult(), kGrIoError);
  WriteImageFile(Path("nowhere/x.bmp"), 0, 0, 3, 3);
  EXPECT_EQ(GraphResult(), kGrIoError);
  // The right edge 5 lies left of the left edge 10. The rectangle is refused with kGrError, not
  // kGrIoError, and no file may be left behind.
  WriteImageFile(Path("empty_rect.bmp"), 10, 10, 5, 5);
  EXPECT_EQ(GraphResult(), kGrError);
  EXPECT_FALSE(fs::exists(Path("empty_rect.bmp")));
}

}  // namespace
