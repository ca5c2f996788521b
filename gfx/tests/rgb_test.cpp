// RGB colours: the colour values, getpixel's round trips, XOR on RGB values,
// fills and images in a window, and RGB colours in a classic mode.
#include "gfx/rgb.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/palette.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "gfx/windows.h"
#include "graphics/fonts/font8x8.h"
#include "graphics/framebuffer.h"

namespace {
using namespace gfx;

// A window with a picture of many colours, so that XOR meets every bit.
class RgbWindowTest : public ::testing::Test {
 protected:
  // Opens a 97 by 61 window, so GetMaxX() is 96 and GetMaxY() is 60, and paints each pixel from
  // its own coordinates. Tests with a table of cases call it again to get the untouched picture
  // back.
  void SetUp() override {
    gfx::testing::ResetPlatform();
    ASSERT_EQ(InitWindow(97, 61), 0);
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        // Red wraps modulo 256 once x passes 51: x = 60 gives 300, stored as 44. Green reaches at
        // most 240, so it is always a multiple of 4, which lets a test pick a colour the picture
        // cannot already hold.
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                 ColorRgb(static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 4),
                          static_cast<uint8_t>(x ^ y)));
      }
    }
  }
  void TearDown() override { gfx::testing::ResetPlatform(); }
  // Copies the screen's bytes into a vector of its own, so a picture taken before drawing can
  // still be compared afterwards.
  static std::vector<uint8_t> Picture() {
    auto s = gfx::testing::Screen();
    return {s.begin(), s.end()};
  }
};

TEST(RgbValues, EncodingAndTests) {
  struct Case {
    uint8_t r, g, b;
    uint32_t value;
  };
  // The top byte 3 marks an RGB value; below it come blue, green and red, with red lowest. So (1,
  // 2, 3) becomes 0x03030201, and black is 0x03000000, distinct from index 0.
  for (const Case& c :
       {Case{0, 0, 0, 0x03000000}, Case{255, 0, 0, 0x030000FF}, Case{0, 255, 0, 0x0300FF00},
        Case{0, 0, 255, 0x03FF0000}, Case{1, 2, 3, 0x03030201}, Case{255, 255, 255, 0x03FFFFFF}}) {
    EXPECT_EQ(ColorRgb(c.r, c.g, c.b), c.value);
    EXPECT_EQ(RedValue(c.value), c.r);
    EXPECT_EQ(GreenValue(c.value), c.g);
    EXPECT_EQ(BlueValue(c.value), c.b);
    EXPECT_TRUE(IsRgbColor(c.value));
    EXPECT_FALSE(IsBgiColor(c.value));
  }
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(IsBgiColor(i));
    EXPECT_FALSE(IsRgbColor(i));
  }
  EXPECT_FALSE(IsBgiColor(16));
}

TEST_F(RgbWindowTest, GetPixelGivesIndicesForPaletteColoursAndRgbOtherwise) {
  struct Case {
    uint32_t drawn, read;
  };
  // A colour equal to a palette entry reads back as that entry's index, even if it was drawn as
  // RGB. The value 20 is neither an index nor tagged as RGB; it draws as its low four bits, 20 -
  // 16 = 4.
  for (const Case& c :
       {Case{4, 4}, Case{15, 15}, Case{0, 0}, Case{ColorRgb(1, 2, 3), ColorRgb(1, 2, 3)},
        Case{ColorRgb(0xAA, 0, 0), 4},  // the palette's red
        Case{ColorRgb(0xFF, 0xFF, 0xFF), 15}, Case{20, 4}}) {
    PutPixel(3, 3, c.drawn);
    EXPECT_EQ(GetPixel(3, 3), c.read) << std::hex << c.drawn;
  }
  // An index draws as the palette shows it when drawn: a later palette change
  // leaves the pixel.
  PutPixel(4, 4, 1);
  SetRgbPalette(1, 63, 0, 0);
  // Entry 1 no longer holds this blue, so the pixel matches no index and reads back as an RGB
  // value instead of 1.
  EXPECT_EQ(GetPixel(4, 4), ColorRgb(0, 0, 0xAA));
  // Reading outside the window gives 0 on either side; 97 is the first column past GetMaxX().
  EXPECT_EQ(GetPixel(-1, 0), 0u);
  EXPECT_EQ(GetPixel(97, 0), 0u);
}

TEST_F(RgbWindowTest, XorTwiceRestoresEveryPixel) {
  const std::vector<uint8_t> before = Picture();
  SetWriteMode(kXorMode);
  for (uint32_t colour : {uint32_t{14}, ColorRgb(0x5A, 0xC3, 0x0F), ColorRgb(255, 255, 255)}) {
    SetColor(colour);
    for (int pass = 0; pass < 2; ++pass) {
      Line(0, 0, 96, 60);
      Rectangle(5, 5, 90, 50);
      // The first point is repeated at the end to close the polygon. Lines, rectangle and polygon
      // cross one another, so some pixels are flipped more than once within a pass.
      DrawPoly(std::array<Point, 4>{{{10, 10}, {80, 12}, {40, 55}, {10, 10}}});
      if (pass == 0) {
        // Without this check, drawing that did nothing at all would also pass the comparison after
        // the second pass.
        EXPECT_NE(Picture(), before) << std::hex << colour;
      }
    }
    EXPECT_EQ(Picture(), before) << std::hex << colour;
  }
  // putimage's XOR likewise.
  std::vector<uint8_t> block(ImageBytes(0, 0, 40, 30));
  // Corners are inclusive, so 0..40 by 0..30 is 41 by 31 pixels. With a 6-byte head and 4 bytes a
  // pixel that makes 6 + 5084 = 5090 bytes.
  ASSERT_EQ(block.size(), 6u + 4u * 41u * 31u);
  GetImage(0, 0, 40, 30, block);
  // The block covers columns 50..90 and rows 20..50, wholly inside the window, so both passes flip
  // the same pixels and no clipping is involved.
  for (int pass = 0; pass < 2; ++pass) PutImage(50, 20, block, kXorPut);
  EXPECT_EQ(Picture(), before);
}

TEST_F(RgbWindowTest, ImagesRoundTripWithTheirKindInTheHead) {
  std::vector<uint8_t> block(ImageBytes(10, 10, 29, 19));
  GetImage(10, 10, 29, 19, block);
  // Columns 10..29 and rows 10..19, both ends included, give an extent of 20 by 10.
  EXPECT_EQ(ImageExtentOf(block), (ImageExtent{20, 10}));
  // Bytes 4 and 5 of the head form a little-endian word, which is 4 for a block taken from a
  // window.
  EXPECT_EQ(block[4] | block[5] << 8, 4);
  // Clears the source picture first, so the pixels checked below can only have come from the
  // block.
  ClearDevice();
  PutImage(60, 40, block, kCopyPut);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(GetPixel(static_cast<int16_t>(60 + x), static_cast<int16_t>(40 + y)),
                ColorRgb(static_cast<uint8_t>((10 + x) * 5), static_cast<uint8_t>((10 + y) * 4),
                         static_cast<uint8_t>((10 + x) ^ (10 + y))));
    }
  }
  // Clipped at the window's edge, nothing outside touched; a short block draws
  // nothing.
  PutImage(90, 55, block, kCopyPut);
  // With its corner at (90, 55), the block's pixel (6, 5) lands on the window's last pixel. It was
  // taken from (16, 15), hence the colour (80, 60, 31).
  EXPECT_EQ(GetPixel(96, 60), ColorRgb((10 + 6) * 5, (10 + 5) * 4, (10 + 6) ^ (10 + 5)));
  const std::vector<uint8_t> now = Picture();
  // The span is one byte shorter than the head's extent calls for, and the whole block must be
  // refused, not just its last pixel.
  PutImage(0, 0, std::span<const uint8_t>(block).first(block.size() - 1), kCopyPut);
  EXPECT_EQ(Picture(), now);
}

// Clearing stores wide runs: runs shorter than a store, of odd lengths and at odd
// places, and the whole odd-sized window, each leave the background exactly in
// the rectangle and the picture everywhere else.
TEST_F(RgbWindowTest, ClearingSetsExactlyItsRectangle) {
  struct Case {
    int16_t left, top, right, bottom;  // -1: the whole window by cleardevice
  };
  // Widths include 1 (5..5), 7 (1..7), 9 (3..11), 33 (17..49) and 88 (9..96), starting at both odd
  // and even columns. The second case clears the whole window through a viewport, where the first
  // uses ClearDevice.
  const Case kCases[] = {{-1, -1, -1, -1}, {0, 0, 96, 60}, {5, 3, 5, 9},    {1, 2, 7, 4},
                         {3, 0, 11, 60},   {9, 7, 96, 8},  {0, 59, 96, 60}, {17, 1, 49, 33}};
  // Green 99 is no multiple of 4, so no pixel of the picture has this colour beforehand, and a
  // pixel cleared or kept by mistake always shows.
  const uint32_t background = ColorRgb(7, 99, 201);
  for (const Case& c : kCases) {
    // Paints the picture afresh, since the previous case left its cleared rectangle behind.
    SetUp();
    std::vector<uint32_t> before;
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        before.push_back(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
      }
    }
    SetBkColor(background);
    if (c.left < 0) {
      ClearDevice();
    } else {
      SetViewport(c.left, c.top, c.right, c.bottom, true);
      ClearViewport();
      // Goes back to the whole window before reading, so that GetPixel's coordinates are the
      // window's again.
      SetViewport(0, 0, GetMaxX(), GetMaxY(), true);
    }
    const bool all = c.left < 0;
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        const bool inside = all || (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom);
        const uint32_t want =
            inside ? background : before[static_cast<size_t>(y * (GetMaxX() + 1) + x)];
        ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), want)
            << "clearing " << c.left << "," << c.top << "-" << c.right << "," << c.bottom << " at "
            << x << "," << y;
      }
    }
  }
}

// The 8x8 font's glyphs wholly inside take a path of their own: each glyph's set
// bits carry the colour and every other pixel keeps the picture, whether the
// glyph lies wholly inside, across an edge, or inside a viewport's clip.
TEST_F(RgbWindowTest, BitmapTextSetsItsGlyphBitsOnly) {
  struct Case {
    int16_t x, y;
    const char* text;
    int16_t clip_right;  // the viewport's right edge; it starts at 0, 0
  };
  // "xyz" at 85 has one glyph inside, one across the right edge (93..100) and one wholly outside,
  // while its rows end exactly on row 60. "Wm" is cut on the left, "Tp" at the bottom, and "$%^!"
  // by a viewport ending at column 20, inside its third glyph.
  const Case kCases[] = {{0, 0, "Ag", 96},        {3, 17, "quick&", 96}, {85, 53, "xyz", 96},
                         {-5, 30, "Wm", 96},      {40, 57, "Tp", 96},    {1, 9, "$%^!", 20},
                         {11, 40, "\x01\xdb", 96}};
  const uint32_t colour = ColorRgb(250, 10, 130);
  for (const Case& c : kCases) {
    SetUp();
    std::vector<uint32_t> want;
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        want.push_back(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
      }
    }
    const std::string text = c.text;
    for (size_t i = 0; i < text.size(); ++i) {
      // The cast keeps codes above 127, such as 0xdb, from becoming negative indices where char is
      // signed.
      const uint8_t* glyph = gfx::detail::kFont8x8[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
          const int x = c.x + static_cast<int>(i) * 8 + b, y = c.y + r;
          // Bit 7 is a glyph row's leftmost pixel. There is no test for y < 0 because no case
          // starts above row 0; one that did would need it, or the index below would run off the
          // vector.
          if (((glyph[r] >> (7 - b)) & 1) == 0 || x < 0 || x > c.clip_right || y > GetMaxY()) {
            continue;
          }
          want[static_cast<size_t>(y * (GetMaxX() + 1) + x)] = colour;
        }
      }
    }
    // The viewport starts at (0, 0), so text coordinates equal window coordinates and only the
    // clipping changes.
    SetViewport(0, 0, c.clip_right, GetMaxY(), true);
    SetColor(colour);
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    OutTextXY(c.x, c.y, text);
    SetViewport(0, 0, GetMaxX(), GetMaxY(), true);
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)),
                  want[static_cast<size_t>(y * (GetMaxX() + 1) + x)])
            << "\"" << c.text << "\" at " << c.x << "," << c.y << ": pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(RgbWindowTest, FillsUseTheFillAndBackgroundColours) {
  SetBkColor(ColorRgb(0, 0, 99));
  ClearDevice();
  EXPECT_EQ(GetPixel(50, 50), ColorRgb(0, 0, 99));
  SetFillStyle(kLineFill, ColorRgb(200, 0, 0));  // rows 0..1 clear, 2..3 set ...
  Bar(0, 0, 15, 7);
  int set = 0, clear = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      set += p == ColorRgb(200, 0, 0);
      clear += p == ColorRgb(0, 0, 99);
    }
  }
  // The bar covers 16 by 8 pixels. A sum of 128 shows that each one is either the fill or the
  // background colour, with no third colour in between.
  EXPECT_EQ(set + clear, 128);
  EXPECT_GT(set, 0);
  EXPECT_GT(clear, 0);
  // A flood fill stops at an RGB border.
  SetColor(ColorRgb(1, 1, 1));
  Rectangle(30, 30, 60, 50);
  SetFillStyle(kSolidFill, ColorRgb(0, 250, 0));
  FloodFill(40, 40, ColorRgb(1, 1, 1));
  // The three pixels are the region's inner corner, the border's own corner, which must survive,
  // and the first column beyond the right side, which must not be reached.
  EXPECT_EQ(GetPixel(31, 31), ColorRgb(0, 250, 0));
  EXPECT_EQ(GetPixel(30, 30), ColorRgb(1, 1, 1));
  EXPECT_EQ(GetPixel(61, 40), ColorRgb(0, 0, 99));
  // Text in an RGB colour.
  SetColor(ColorRgb(9, 8, 7));
  OutTextXY(0, 52, "W");
  int text = 0;
  for (int y = 52; y < 60; ++y) {
    for (int x = 0; x < 8; ++x)
      text += GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == ColorRgb(9, 8, 7);
  }
  EXPECT_GT(text, 8);
}

TEST(RgbInClassicMode, RgbColoursDrawAsTheNearestIndex) {
  gfx::testing::StartGraphics();
  struct Case {
    uint32_t value;
    uint32_t kept;
  };
  // The value 0xFFFFFFF4 has the RGB tag's bits set too, but its top byte is not 3, so its low
  // four bits count and it becomes 4.
  for (const Case& c : {Case{ColorRgb(255, 0, 0), 4}, Case{ColorRgb(250, 250, 250), 15},
                        Case{ColorRgb(0x55, 0x55, 0xFF), 9}, Case{20, 4},
                        Case{0xFFFFFFF4u, 4}}) {  // a negative int stays an index
    SetColor(c.value);
    EXPECT_EQ(GetColor(), c.kept) << std::hex << c.value;
    PutPixel(1, 1, c.value);
    EXPECT_EQ(GetPixel(1, 1), c.kept);
  }
  // imagesize of a classic mode is unchanged, and so is ImageBytes there.
  EXPECT_EQ(ImageSize(0, 0, 600, 160), 48950);
  // For 601 by 161 pixels a row takes 76 bytes in each of four planes: 6 + 76 * 4 * 161 = 48950.
  EXPECT_EQ(ImageBytes(0, 0, 600, 160), 48950u);
  // This test has no fixture to clean up after it, so it resets the platform itself.
  gfx::testing::ResetPlatform();
}

}  // namespace

namespace {
// The active page's pixel at (x, y), screen coordinates.
uint32_t PagePixel(int x, int y) {
  // Reads the stored value directly, without GetPixel's translation to palette indices and
  // independent of the viewport.
  return gfx::detail::ActiveRgbPixels()[static_cast<size_t>(y) * gfx::detail::FrameWidth() +
                                        static_cast<size_t>(x)];
}
}  // namespace

// Every operation on blocks of every width up to a few steps of the wide loops,
// at random places through random viewports, against a pixel-at-a-time twin.
TEST_F(RgbWindowTest, PutImageModesMatchPixelByPixel) {
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // Scales the seed's upper 24 bits to 0..n-1: 0x800000 with n = 40 gives 20. The product needs
    // 64 bits to keep from overflowing.
    return static_cast<int>((static_cast<uint64_t>(seed >> 8) * n) >> 24);
  };
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  for (int trial = 0; trial < 600; ++trial) {
    const int bw = 1 + next(40), bh = 1 + next(8);
    // Keeps the source inside the window: a block 40 wide starts at 0..57, so it ends at column 96
    // at the latest.
    const int bx = next(static_cast<uint32_t>(w - bw + 1)),
              by = next(static_cast<uint32_t>(h - bh + 1));
    // GetImage must see window coordinates here, and the previous trial left a random viewport.
    SetViewport(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), true);
    std::vector<uint8_t> block(
        ImageBytes(0, 0, static_cast<int16_t>(bw - 1), static_cast<int16_t>(bh - 1)));
    GetImage(static_cast<int16_t>(bx), static_cast<int16_t>(by), static_cast<int16_t>(bx + bw - 1),
             static_cast<int16_t>(by + bh - 1), block);
    const int l = next(static_cast<uint32_t>(w)), t = next(static_cast<uint32_t>(h));
    const int r = l + next(static_cast<uint32_t>(w - l)),
              b = t + next(static_cast<uint32_t>(h - t));
    SetViewport(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                static_cast<int16_t>(b), trial % 3 != 0);
    const bool clip = trial % 3 != 0;
    // Subtracting l makes the position relative to the viewport. On the window the block's left
    // edge falls in -20..116, so it can hang over either side or miss the window altogether.
    const int px = next(static_cast<uint32_t>(w + 40)) - 20 - l;
    const int py = next(static_cast<uint32_t>(h + 20)) - 10 - t;
    // Gives 0..5; a mode without a case in the switch below is expected to copy.
    const auto mode = static_cast<uint16_t>(next(6));
    std::vector<uint32_t> want(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) want[static_cast<size_t>(y * w + x)] = PagePixel(x, y);
    for (int j = 0; j < bh; ++j) {
      for (int i = 0; i < bw; ++i) {
        const int x = l + px + i, y = t + py + j;
        // The window's bounds hold in each trial, the viewport's only when clipping is on. Without
        // clipping, pixels may land outside the viewport.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        if (clip && (x < l || x > r || y < t || y > b)) continue;
        // Pixels follow the 6-byte head row by row, 4 bytes each. The first three are combined low
        // byte first, and the fourth is left out.
        const uint8_t* p = &block[6 + static_cast<size_t>(j * bw + i) * 4];
        const uint32_t src = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        uint32_t& d = want[static_cast<size_t>(y * w + x)];
        switch (mode) {
          case kXorPut:
            d ^= src;
            break;
          case kOrPut:
            d |= src;
            break;
          case kAndPut:
            d &= src;
            break;
          case kNotPut:
            // The mask keeps the unused top byte zero, as in the stored pixels: 0x0000FF becomes
            // 0xFFFF00, not 0xFFFFFF00.
            d = ~src & 0xFFFFFFu;
            break;
          default:
            d = src;
        }
      }
    }
    PutImage(static_cast<int16_t>(px), static_cast<int16_t>(py), block, mode);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(PagePixel(x, y), want[static_cast<size_t>(y * w + x)])
            << "trial " << trial << " mode " << mode << " " << bw << "x" << bh << " at " << px
            << "," << py << " pixel " << x << "," << y;
      }
    }
  }
}
