// Filled ellipses that lie in the clip, or are cut by it and no rounder, are
// stored row by row straight to the page, a row above the centre with its
// mirror below. A table of shapes (one-pixel rows, rows narrower than a wide
// store, long outline runs at the ends, every pattern phase, the clip's very
// edges, shapes across them and one far rounder) in every kind of fill,
// against the reference built from the ring one pixel at a time: in the
// classic mode and in an RGB window, whose clear pattern bits take the
// background colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "graphics/colour_values.h"
#include "graphics/patterns.h"
#include "graphics/raster/ellipse_raster.h"

namespace gfx {
namespace {

constexpr int kW = 640, kH = 480;

struct Shape {
  int16_t x, y;
  uint16_t a, b;
  int16_t vx0 = 0, vy0 = 0, vx1 = kW - 1, vy1 = kH - 1;  // the viewport, clipping on
  const char* what = "";
};

const Shape kShapes[] = {
    {100, 100, 1, 1, 0, 0, kW - 1, kH - 1, "the smallest: every row outline only"},
    {101, 50, 2, 1, 0, 0, kW - 1, kH - 1, "three rows"},
    {102, 60, 1, 6, 0, 0, kW - 1, kH - 1, "a column of one-pixel rows"},
    {203, 70, 7, 7, 0, 0, kW - 1, kH - 1, "rows narrower than a wide store"},
    {300, 200, 60, 27, 0, 0, kW - 1, kH - 1, "as programs draw them"},
    {320, 240, 300, 3, 0, 0, kW - 1, kH - 1, "flat: long outline runs at the ends"},
    {320, 240, 4, 230, 0, 0, kW - 1, kH - 1, "tall"},
    {319, 239, 319, 239, 0, 0, kW - 1, kH - 1, "touching every edge of the screen"},
    {40, 30, 40, 30, 100, 80, 180, 140, "touching every edge of a viewport"},
    {41, 30, 40, 30, 100, 80, 180, 140, "one column beyond a viewport's edge"},
    {-20, 240, 100, 80, 0, 0, kW - 1, kH - 1, "across the screen's left edge"},
    {620, 470, 60, 40, 0, 0, kW - 1, kH - 1, "across the bottom right corner"},
    {300, -3, 200, 4, 0, 0, kW - 1, kH - 1, "flat, across the top edge"},
    {45, 25, 60, 45, 100, 80, 180, 140, "across every edge of a viewport"},
    {-30, -20, 25, 15, 100, 80, 180, 140, "beside a viewport, wholly outside it"},
    {40, 30, 200, 150, 100, 80, 180, 140, "far rounder than its viewport"},
    {96, 300, 13, 9, 0, 0, kW - 1, kH - 1, "centre in column 0 mod 8"},
    {97, 301, 13, 9, 0, 0, kW - 1, kH - 1, "column 1 mod 8"},
    {98, 302, 21, 8, 0, 0, kW - 1, kH - 1, "column 2 mod 8"},
    {99, 303, 22, 8, 0, 0, kW - 1, kH - 1, "column 3 mod 8"},
    {100, 304, 23, 7, 0, 0, kW - 1, kH - 1, "column 4 mod 8"},
    {101, 305, 24, 7, 0, 0, kW - 1, kH - 1, "column 5 mod 8"},
    {102, 306, 25, 6, 0, 0, kW - 1, kH - 1, "column 6 mod 8"},
    {103, 307, 26, 6, 0, 0, kW - 1, kH - 1, "column 7 mod 8"},
};

struct Fill {
  uint16_t style;
  uint32_t colour;
  const char* what;
};

// Every pattern, the empty fill, colour 0 and the outline's own colour.
const Fill kFills[] = {
    {kSolidFill, 9, "solid"},      {kEmptyFill, 9, "empty"},      {kSolidFill, 0, "solid 0"},
    {kSolidFill, 14, "outline's"}, {kLineFill, 9, "lines"},       {kLtSlashFill, 9, "lt slash"},
    {kSlashFill, 9, "slash"},      {kBkSlashFill, 9, "bk slash"}, {kLtBkSlashFill, 9, "lt bk"},
    {kHatchFill, 9, "hatch"},      {kXHatchFill, 9, "x hatch"},   {kInterleaveFill, 9, "leave"},
    {kWideDotFill, 9, "wide dot"}, {kCloseDotFill, 10, "dots"},   {kUserFill, 11, "user"},
};

constexpr std::array<uint8_t, 8> kUserRows = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x00};

// The screen as one value a pixel: an index, or an RGB pixel in a window.
std::vector<uint32_t> Pixels(bool rgb) {
  const auto s = testing::Screen();
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < out.size(); ++i) {
    if (rgb) {
      std::memcpy(&out[i], s.data() + i * 4, 4);
    } else {
      out[i] = s[i];
    }
  }
  return out;
}

// Stripes of other colours under the shape, so that every pixel it sets shows.
void Background() {
  SetViewport(0, 0, kW - 1, kH - 1, true);
  for (int16_t y = 0; y < kH; y += 4) {
    SetFillStyle(kSolidFill, static_cast<uint32_t>(1 + (y / 4) % 7));
    Bar(0, y, kW - 1, static_cast<int16_t>(y + 3));
  }
}

// The shape on before: its rows in set where the pattern's bit is set and
// clear where not, then its ring in outline; all clipped to the viewport.
std::vector<uint32_t> Reference(std::vector<uint32_t> before, const Shape& s, const Fill& f,
                                uint32_t outline, uint32_t set, uint32_t clear) {
  const auto& bits = f.style == kUserFill ? kUserRows : detail::FillPatternBits(f.style);
  const int cx = s.vx0 + s.x, cy = s.vy0 + s.y;
  auto put = [&](int x, int y, uint32_t v) {
    if (x >= s.vx0 && x <= s.vx1 && y >= s.vy0 && y <= s.vy1) {
      before[static_cast<size_t>(y * kW + x)] = v;
    }
  };
  const auto ring = detail::EllipseRing(s.a, s.b);
  const auto half = detail::EllipseRowHalves(ring, s.b);
  for (int dy = -s.b; dy <= s.b; ++dy) {
    const int h = half[static_cast<size_t>(dy + s.b)];
    const int y = cy + dy;
    for (int x = cx - h; x <= cx + h; ++x) {
      put(x, y, ((bits[static_cast<size_t>(y & 7)] >> (7 - (x & 7))) & 1) != 0 ? set : clear);
    }
  }
  for (const auto& p : ring) put(cx + p.dx, cy + p.dy, outline);
  return before;
}

// The first pixel that differs, or "".
std::string Difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    return "pixel (" + std::to_string(i % kW) + ", " + std::to_string(i / kW) + ") is " +
           std::to_string(got[i]) + ", not " + std::to_string(want[i]);
  }
  return "";
}

void Draw(const Shape& s, const Fill& f, uint32_t outline, uint32_t fill) {
  SetViewport(s.vx0, s.vy0, s.vx1, s.vy1, true);
  SetColor(outline);
  if (f.style == kUserFill) {
    SetFillPattern(kUserRows, fill);
  } else {
    SetFillStyle(f.style, fill);
  }
  FillEllipse(s.x, s.y, s.a, s.b);
}

TEST(FilledEllipseRows, EveryFillOfEveryShapeIsTheRingsReference) {
  testing::StartGraphics({.transfer_speed = 0});
  for (const Shape& s : kShapes) {
    for (const Fill& f : kFills) {
      Background();
      const std::vector<uint32_t> want = Reference(Pixels(false), s, f, 14, f.colour, 0);
      Draw(s, f, 14, f.colour);
      ASSERT_EQ(Difference(Pixels(false), want), "") << s.what << ", " << f.what;
    }
  }
  testing::ResetPlatform();
}

TEST(FilledEllipseRows, InAnRgbWindowClearBitsTakeTheBackgroundColour) {
  testing::StartGraphics({.transfer_speed = 0});
  ASSERT_GE(InitWindow(kW, kH), 0);
  const uint32_t kOutline = ColorRgb(12, 200, 99), kFill = ColorRgb(201, 17, 140);
  const uint32_t kBack = ColorRgb(3, 77, 250);
  for (const uint32_t back : {uint32_t{0}, kBack}) {
    for (const Shape& s : kShapes) {
      for (const Fill& f : kFills) {
        SetBkColor(0);
        Background();
        SetBkColor(back);
        const uint32_t fill = f.colour == 14 ? kOutline : kFill;
        const std::vector<uint32_t> want =
            Reference(Pixels(true), s, f, kOutline & detail::kRgbMask, fill & detail::kRgbMask,
                      back & detail::kRgbMask);
        Draw(s, f, kOutline, fill);
        ASSERT_EQ(Difference(Pixels(true), want), "")
            << s.what << ", " << f.what << (back == 0 ? "" : ", on a background colour");
      }
    }
  }
  testing::ResetPlatform();
}

}  // namespace
}  // namespace gfx
