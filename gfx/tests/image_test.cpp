// Image blocks: sizes, layout, and capture and replay on and off the screen.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/graph.h"
#include "gfx/testing.h"

namespace {
using namespace gfx;

// Checks that ImageSize predicts the buffer a rectangle needs and that GetImage and PutImage carry
// its pixels through that buffer unchanged. The fixture starts graphics with transfer speed 0, and
// Scribble paints overlapping patterned bars as a picture to capture. The larger tests copy the
// screen, capture a block, clear or move, put the block back and compare pixels. The pacing tests
// do without the fixture because they choose their own transfer speed and read the virtual clock.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics({.transfer_speed = 0}); }
  static void Scribble() {
    for (int16_t i = 0; i < 16; ++i) {
      SetFillStyle(static_cast<uint16_t>(i % 12), static_cast<uint16_t>(i));
      Bar(static_cast<int16_t>(i * 37 % 600), static_cast<int16_t>(i * 53 % 440),
          static_cast<int16_t>(i * 37 % 600 + 60), static_cast<int16_t>(i * 53 % 440 + 45));
    }
    SetColor(14);
    OutTextXY(3, 3, "Region");
  }
};

struct SizeCase {
  int16_t x1, y1, x2, y2;
  uint16_t size;
};

// A block takes 6 header bytes plus, for each row, four planes of (width + 7) / 8 bytes. For
// 20..620 by 20..21 that is 601 pixels, 76 bytes a plane, 304 a row, so 6 + 2 * 304 = 614. The
// result is 16 bits wide, so an empty rectangle and one that needs more than 65,535 bytes both
// give 0.
TEST_F(ImageTest, Sizes) {
  const SizeCase cases[] = {
      {20, 20, 620, 21, 614},     // a band of two rows of a 601-pixel-wide rectangle
      {20, 20, 620, 180, 48950},  // the demo rectangle
      {0, 0, 0, 0, 10},
      {0, 0, 7, 0, 10},
      {0, 0, 8, 0, 14},
      {5, 5, 4, 5, 0},  // empty
      {5, 5, 5, 4, 0},
      {0, 0, 639, 479, 0},  // 153,606 bytes: too large
      {0, 0, 639, 203, 65286},
      {0, 0, 639, 204, 0},  // 65,606 bytes
      {-32768, 0, 32767, 0, 32774},
      {-32768, 0, 32767, 1, 0},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(ImageTest, LayoutOfABlock) {
  // Colours 0..15 across the first row, colour 9 below.
  for (int16_t x = 0; x < 16; ++x) PutPixel(x, 0, static_cast<uint16_t>(x));
  // Both rows are painted past column 9, the last one captured, so the unused low six bits of each
  // second byte must come out 0 and not pick up the neighbours.
  for (int16_t x = 0; x < 16; ++x) PutPixel(x, 1, 9);
  std::vector<uint8_t> block(ImageSize(0, 0, 9, 1));
  ASSERT_EQ(block.size(), 6u + 4 * 2 * 2);
  GetImage(0, 0, 9, 1, block);
  const std::vector<uint8_t> expected = {
      9,    0,    1,    0,    0,    0,  // w - 1, h - 1, reserved
      0x55, 0x40,                       // row 0 plane 0: bit 0 of colours 0..9
      0x33, 0x00,                       // plane 1
      0x0F, 0x00,                       // plane 2
      0x00, 0xC0,                       // plane 3: colours 8 and 9
      0xFF, 0xC0,                       // row 1 plane 0 (colour 9 = 1001b)
      0x00, 0x00, 0x00, 0x00, 0xFF, 0xC0,
  };
  EXPECT_EQ(block, expected);
}

// The left edge, 13, is not a multiple of 8, so the packed bits do not line up with the screen's
// columns. Comparing the whole screen also shows that nothing outside the rectangle is drawn.
TEST_F(ImageTest, RoundTripRedrawsExactlyTheCapturedPixels) {
  Scribble();
  std::vector<uint8_t> before(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  std::vector<uint8_t> block(ImageSize(13, 7, 300, 130));
  GetImage(13, 7, 300, 130, block);
  SetFillStyle(kSolidFill, 0);
  Bar(0, 0, 639, 479);
  PutImage(13, 7, block, kCopyPut);
  auto after = gfx::testing::Screen();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 13 && x <= 300 && y >= 7 && y <= 130;
      size_t i = static_cast<size_t>(y) * 640 + x;
      ASSERT_EQ(after[i], inside ? before[i] : 0) << x << "," << y;
    }
  }
}

TEST_F(ImageTest, PartlyOffTheScreen) {
  Scribble();
  std::vector<uint8_t> before(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  // Off the left and top: those pixels read as 0 and are not drawn back.
  std::vector<uint8_t> block(ImageSize(-20, -10, 40, 30));
  GetImage(-20, -10, 40, 30, block);
  // Byte 6 is the first after the header: row -10, plane 0, columns -20 to -13, which lie wholly
  // off the screen.
  EXPECT_EQ(block[6], 0) << "pixels off the screen read as 0";
  SetFillStyle(kSolidFill, 0);
  Bar(0, 0, 639, 479);
  PutImage(-20, -10, block, kCopyPut);
  for (int y = 0; y <= 30; ++y)
    for (int x = 0; x <= 40; ++x)
      ASSERT_EQ(gfx::testing::Screen()[static_cast<size_t>(y) * 640 + x],
                before[static_cast<size_t>(y) * 640 + x]);
  // Off the right and bottom.
  std::vector<uint8_t> corner(ImageSize(600, 440, 700, 500));
  GetImage(600, 440, 700, 500, corner);
  Bar(0, 0, 639, 479);
  PutImage(600, 440, corner, kCopyPut);
  for (int y = 440; y < 480; ++y)
    for (int x = 600; x < 640; ++x)
      ASSERT_EQ(gfx::testing::Screen()[static_cast<size_t>(y) * 640 + x],
                before[static_cast<size_t>(y) * 640 + x]);
}

TEST_F(ImageTest, PutElsewhereMovesThePicture) {
  Scribble();
  std::vector<uint8_t> block(ImageSize(0, 0, 99, 49));
  GetImage(0, 0, 99, 49, block);
  // Source columns 0..99 and target columns 301..400 do not overlap, so the original is still
  // intact to compare with.
  PutImage(301, 200, block, kCopyPut);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)),
                GetPixel(static_cast<int16_t>(x + 301), static_cast<int16_t>(y + 200)));
}

TEST_F(ImageTest, ShortBuffersAreRefused) {
  Scribble();
  // A 51 by 51 block needs 6 + 51 * 28 = 1434 bytes, so this buffer is one short. The 0xAB filling
  // would reveal even a partial write.
  std::vector<uint8_t> block(ImageSize(0, 0, 50, 50) - 1, 0xAB);
  GetImage(0, 0, 50, 50, block);
  for (uint8_t b : block) ASSERT_EQ(b, 0xAB) << "GetImage wrote into a short buffer";

  std::vector<uint8_t> good(ImageSize(0, 0, 50, 50));
  GetImage(0, 0, 50, 50, good);
  std::vector<uint8_t> before(gfx::testing::Screen().begin(), gfx::testing::Screen().end());
  PutImage(200, 200, std::span<const uint8_t>(good).first(good.size() - 1), kCopyPut);
  // Three bytes do not even hold the 6-byte header, so the length must be checked before the width
  // and height are read.
  PutImage(200, 200, std::span<const uint8_t>(good).first(3), kCopyPut);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), gfx::testing::Screen().begin()));
}

// Source 1100 and target 1010 bring together each pairing of a source bit with a target bit, so
// one pixel tells the modes apart. kNotPut ignores the target and inverts the source within four
// bits: 1100 gives 0011.
TEST_F(ImageTest, PutModes) {
  PutPixel(0, 0, 0b1100);
  std::vector<uint8_t> block(ImageSize(0, 0, 0, 0));
  GetImage(0, 0, 0, 0, block);
  const struct {
    uint16_t mode;
    uint8_t expected;
  } cases[] = {{kCopyPut, 0b1100},
               {kXorPut, 0b0110},
               {kOrPut, 0b1110},
               {kAndPut, 0b1000},
               {kNotPut, 0b0011}};
  for (const auto& c : cases) {
    // Each mode needs the target put back first, as the previous PutImage has changed it.
    PutPixel(1, 0, 0b1010);
    PutImage(1, 0, block, c.mode);
    EXPECT_EQ(GetPixel(1, 0), c.expected) << "mode " << c.mode;
  }
}

TEST(ImagePacing, TransfersAdvanceTheClockBySizeOverSpeed) {
  gfx::testing::StartGraphics({.transfer_speed = 262144});
  std::vector<uint8_t> block(48950);
  GetImage(20, 20, 620, 180, block);
  // 48,950 bytes at 262,144 bytes per second.
  EXPECT_EQ(gfx::testing::VirtualMicros(), 48950ull * 1000000 / 262144);
  std::vector<uint8_t> band(614);
  GetImage(20, 20, 620, 21, band);
  // One band takes about 2342.22 microseconds. Dropping the fraction on each of the 1001 band
  // transfers would leave the clock some 224 microseconds behind, far outside the tolerance of 1.
  for (int i = 0; i < 1000; ++i) PutImage(20, 20, band, 0);
  // The fractions add up instead of rounding away.
  uint64_t exact = (48950ull + 1001ull * 614) * 1000000 / 262144;
  EXPECT_NEAR(static_cast<double>(gfx::testing::VirtualMicros()), static_cast<double>(exact), 1.0);
}

TEST(ImagePacing, MaxSpeedCostsNothing) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  std::vector<uint8_t> block(48950);
  GetImage(20, 20, 620, 180, block);
  PutImage(20, 20, block, 0);
  EXPECT_EQ(gfx::testing::VirtualMicros(), 0u);
}

}  // namespace
