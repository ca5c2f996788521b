// The page's canvas pixels against the frame, without a browser: after every
// update the RGBA copy must equal the frame seen through the palette, and the
// rectangle returned must be exactly what changed.
#include "display/web/canvas_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace gfx::detail;

struct Frame {
  int width;
  int height;
  PixelKind kind;
  std::vector<uint8_t> bytes;

  Frame(int w, int h, PixelKind k) : width(w), height(h), kind(k) {
    bytes.assign(View().Bytes(), 0);
  }
  FrameView View() const { return {width, height, kind, bytes.data()}; }
  uint8_t* Pixel(int x, int y) {
    return bytes.data() + static_cast<size_t>(y) * View().RowBytes() +
           static_cast<size_t>(x) * View().BytesPerPixel();
  }
};

RgbPalette TestPalette(uint8_t shift = 0) {
  RgbPalette p{};
  for (int i = 0; i < 16; ++i) {
    p[i] = {static_cast<uint8_t>(i * 16 + shift), static_cast<uint8_t>(255 - i * 7),
            static_cast<uint8_t>(i * 3 + 1)};
  }
  return p;
}

// The first pixel where the canvas differs from the frame, or "".
std::string Mismatch(const CanvasPixels& canvas, const Frame& f, const RgbPalette& palette) {
  const FrameView v = f.View();
  for (int y = 0; y < v.height; ++y) {
    for (int x = 0; x < v.width; ++x) {
      const Rgb c = v.ColourAt(x, y, palette);
      const uint32_t want = c.r | (c.g << 8) | (c.b << 16) | 0xFF000000U;
      const uint32_t got = canvas.rgba()[static_cast<size_t>(y) * v.width + x];
      if (got != want) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

void ExpectRect(const Rect& r, int x, int y, int w, int h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

struct Change {
  const char* name;
  std::vector<std::pair<int, int>> pixels;  // set to a new colour
  Rect expected;
};

class CanvasPixelsTest : public ::testing::TestWithParam<PixelKind> {};

// Pixels at word edges of the comparison (7/8 bytes in, the row's ends) and
// spread over rows: the rectangle is their bounds and nothing else is touched.
TEST_P(CanvasPixelsTest, UpdatesExactlyWhatChanged) {
  const std::vector<Change> changes = {
      {"first pixel", {{0, 0}}, {0, 0, 1, 1}},
      {"last pixel", {{99, 59}}, {99, 59, 1, 1}},
      {"before a word edge", {{7, 3}}, {7, 3, 1, 1}},
      {"after a word edge", {{8, 3}}, {8, 3, 1, 1}},
      {"two rows apart", {{10, 5}, {40, 20}}, {10, 5, 31, 16}},
      {"wider on a later row", {{50, 2}, {3, 9}, {97, 30}}, {3, 2, 95, 29}},
      {"one whole row", {{0, 44}, {99, 44}}, {0, 44, 100, 1}},
  };
  const RgbPalette palette = TestPalette();
  Frame f(100, 60, GetParam());
  CanvasPixels canvas;
  ExpectRect(canvas.Update(f.View(), palette), 0, 0, 100, 60);
  EXPECT_EQ(Mismatch(canvas, f, palette), "");
  EXPECT_TRUE(canvas.Update(f.View(), palette).Empty());
  uint8_t colour = 1;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    for (auto [x, y] : c.pixels) {
      if (GetParam() == PixelKind::kIndexed) {
        *f.Pixel(x, y) = colour;
      } else {
        f.Pixel(x, y)[0] = colour;
        f.Pixel(x, y)[2] = static_cast<uint8_t>(200 - colour);
      }
    }
    colour = static_cast<uint8_t>(colour % 15 + 1);
    const Rect r = canvas.Update(f.View(), palette);
    ExpectRect(r, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    EXPECT_EQ(Mismatch(canvas, f, palette), "");
    EXPECT_TRUE(canvas.Update(f.View(), palette).Empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CanvasPixelsTest,
                         ::testing::Values(PixelKind::kIndexed, PixelKind::kRgb),
                         [](const auto& info) {
                           return info.param == PixelKind::kIndexed ? "Indexed" : "Rgb";
                         });

// What makes the whole canvas change: a new palette (for indexed frames only),
// a new size or kind, and a canvas that forgot what it showed.
TEST(CanvasPixels, RedrawsWholeWhenTheMeaningOfPixelsChanges) {
  Frame indexed(32, 8, PixelKind::kIndexed);
  *indexed.Pixel(3, 2) = 5;
  CanvasPixels canvas;
  canvas.Update(indexed.View(), TestPalette());

  ExpectRect(canvas.Update(indexed.View(), TestPalette(1)), 0, 0, 32, 8);
  EXPECT_EQ(Mismatch(canvas, indexed, TestPalette(1)), "");

  canvas.Invalidate();
  ExpectRect(canvas.Update(indexed.View(), TestPalette(1)), 0, 0, 32, 8);

  Frame rgb(32, 8, PixelKind::kRgb);
  ExpectRect(canvas.Update(rgb.View(), TestPalette(1)), 0, 0, 32, 8);
  EXPECT_EQ(Mismatch(canvas, rgb, TestPalette(1)), "");
  // An RGB frame ignores the palette: a new one changes nothing.
  EXPECT_TRUE(canvas.Update(rgb.View(), TestPalette(2)).Empty());

  Frame small(5, 3, PixelKind::kIndexed);
  ExpectRect(canvas.Update(small.View(), TestPalette()), 0, 0, 5, 3);
  EXPECT_EQ(Mismatch(canvas, small, TestPalette()), "");
}

// The unused fourth byte of an RGB pixel never reaches the canvas's alpha.
TEST(CanvasPixels, RgbPixelsAreOpaqueWhateverTheirFourthByte) {
  Frame rgb(9, 2, PixelKind::kRgb);
  rgb.Pixel(8, 1)[0] = 0x12;
  rgb.Pixel(8, 1)[1] = 0x34;
  rgb.Pixel(8, 1)[2] = 0x56;
  rgb.Pixel(8, 1)[3] = 0x07;
  CanvasPixels canvas;
  canvas.Update(rgb.View(), TestPalette());
  EXPECT_EQ(canvas.rgba()[9 + 8], 0xFF563412U);
}

}  // namespace
