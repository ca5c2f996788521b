// Every shape in a 640 x 480 RGB window against the same shape in the classic
// mode, which the other shape tests hold to their references: drawn with
// palette indices the window shows the classic picture through the palette,
// drawn with RGB colours it shows the same pixels in those colours, and in XOR
// mode it flips the same pixels by the colour's RGB value. Random shapes near
// and far off the screen, viewports with clipping on and off, line styles,
// thicknesses and fill patterns, so that whichever way a call reaches the page
// (a quadrant walk, a ring, a clipped walk, a span filler) both kinds agree.
// Flood fills likewise, through viewports of every width.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "graphics/colour_values.h"
#include "graphics/line_stores.h"
#include "graphics/palette_pixels.h"
#include "graphics/polygon_stores.h"

namespace gfx {
namespace {

constexpr int kW = 640, kH = 480;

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

// Stripes of indices 1..7: the shapes draw 0 (clear pattern bits) and 8..15.
void Background() {
  SetViewport(0, 0, kW - 1, kH - 1, true);
  for (int16_t y = 0; y < kH; y += 8) {
    SetFillStyle(kSolidFill, static_cast<uint32_t>(1 + (y / 8) % 7));
    Bar(0, y, kW - 1, static_cast<int16_t>(y + 7));
  }
}

struct Trial {
  std::string what;
  std::function<void()> shape;
  bool outline_only = false;  // no fill: XOR flips each of its pixels once
  int16_t vx0 = 0, vy0 = 0, vx1 = kW - 1, vy1 = kH - 1;
  bool clip = true;
  uint16_t style = kSolidLine, user = 0, thickness = kNormWidth, fill = kSolidFill;
  std::array<uint8_t, 8> user_fill{};
  uint16_t xasp = 10000, yasp = 10000;
  uint32_t colour = 14, fill_colour = 9;  // indices 8..15, apart
};

int Any(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
}

Trial RandomTrial(std::mt19937& rng) {
  Trial t;
  auto far = [&] { return Any(rng, 0, 6) == 0; };
  auto x = [&] {
    return static_cast<int16_t>(far() ? Any(rng, -32000, 32767) : Any(rng, -60, 700));
  };
  auto y = [&] {
    return static_cast<int16_t>(far() ? Any(rng, -32000, 32767) : Any(rng, -60, 540));
  };
  auto r = [&] { return static_cast<uint16_t>(far() ? Any(rng, 0, 65535) : Any(rng, 0, 400)); };
  auto angle = [&] { return static_cast<int16_t>(Any(rng, -400, 760)); };
  const int16_t x1 = x(), y1 = y(), x2 = x(), y2 = y(), a = angle(), b = angle();
  const uint16_t r1 = r(), r2 = r();
  std::vector<Point> poly(static_cast<size_t>(Any(rng, 1, 14)));
  for (Point& p : poly) p = {x(), y()};
  const char* const kNames[] = {"Line",    "Rectangle",   "DrawPoly", "FillPoly", "Circle", "Arc",
                                "Ellipse", "FillEllipse", "PieSlice", "Sector",   "Bar3D",  "Bar"};
  const int kind = Any(rng, 0, 11);
  t.what = kNames[kind];
  t.outline_only = kind <= 2;
  switch (kind) {
    case 0:
      t.shape = [=] { Line(x1, y1, x2, y2); };
      break;
    case 1:
      t.shape = [=] { Rectangle(x1, y1, x2, y2); };
      break;
    case 2:
      t.shape = [=] { DrawPoly(poly); };
      break;
    case 3:
      t.shape = [=] { FillPoly(poly); };
      break;
    case 4:
      t.shape = [=] { Circle(x1, y1, r1); };
      break;
    case 5:
      t.shape = [=] { Arc(x1, y1, a, b, r1); };
      break;
    case 6:
      t.shape = [=] { Ellipse(x1, y1, a, b, r1, r2); };
      break;
    case 7:
      t.shape = [=] { FillEllipse(x1, y1, r1, r2); };
      break;
    case 8:
      t.shape = [=] { PieSlice(x1, y1, a, b, r1); };
      break;
    case 9:
      t.shape = [=] { Sector(x1, y1, a, b, r1, r2); };
      break;
    case 10:
      t.shape = [=] { Bar3D(x1, y1, x2, y2, static_cast<int16_t>(r1 / 4), r1 % 2 == 0); };
      break;
    default:
      t.shape = [=] { Bar(x1, y1, x2, y2); };
      break;
  }
  if (Any(rng, 0, 2) != 0) {
    t.vx0 = static_cast<int16_t>(Any(rng, 0, 600));
    t.vy0 = static_cast<int16_t>(Any(rng, 0, 440));
    t.vx1 = static_cast<int16_t>(Any(rng, t.vx0, kW - 1));
    t.vy1 = static_cast<int16_t>(Any(rng, t.vy0, kH - 1));
    t.clip = Any(rng, 0, 3) != 0;
  }
  constexpr uint16_t kStyles[] = {kSolidLine, kSolidLine, kDottedLine, kDashedLine, kUserBitLine};
  t.style = kStyles[Any(rng, 0, 4)];
  t.user = static_cast<uint16_t>(rng());
  t.thickness = Any(rng, 0, 3) == 0 ? kThickWidth : kNormWidth;
  t.fill = static_cast<uint16_t>(Any(rng, 0, 12));
  for (uint8_t& row : t.user_fill) row = static_cast<uint8_t>(rng());
  t.yasp = static_cast<uint16_t>(Any(rng, 7000, 14000));
  t.colour = static_cast<uint32_t>(Any(rng, 8, 15));
  t.fill_colour = 8 + (t.colour - 8 + static_cast<uint32_t>(Any(rng, 1, 7))) % 8;
  return t;
}

// Draws the trial on the background in colour and fill (indices or RGB values).
void Draw(const Trial& t, uint32_t colour, uint32_t fill, bool xor_mode) {
  Background();
  SetViewport(t.vx0, t.vy0, t.vx1, t.vy1, t.clip);
  SetLineStyle(t.style, t.user, t.thickness);
  SetWriteMode(xor_mode ? kXorMode : kCopyMode);
  if (t.fill == kUserFill) {
    SetFillPattern(t.user_fill, fill);
  } else {
    SetFillStyle(t.fill, fill);
  }
  SetColor(colour);
  SetAspectRatio(t.xasp, t.yasp);
  t.shape();
}

// The first pixel that differs, or "".
std::string Difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %06x, not %06x", i % kW, i / kW, got[i],
                  want[i]);
    return text;
  }
  return "";
}

TEST(RgbShapes, EveryShapeInAWindowIsTheClassicShapeInItsColours) {
  std::mt19937 rng(2412);
  // RGB colours that no palette entry shows.
  const uint32_t kColour = ColorRgb(12, 200, 99), kFill = ColorRgb(201, 17, 140);
  for (int n = 0; n < 400; ++n) {
    const Trial t = RandomTrial(rng);
    const bool xor_mode = t.outline_only && Any(rng, 0, 2) == 0;
    testing::StartGraphics({.transfer_speed = 0});
    Background();
    const std::vector<uint32_t> before = Pixels(false);
    Draw(t, t.colour, t.fill_colour, xor_mode);
    const std::vector<uint32_t> classic = Pixels(false);

    ASSERT_GE(InitWindow(kW, kH), 0);
    auto shown = [&](uint32_t index) { return detail::PalettePixel(index); };
    std::vector<uint32_t> want(classic.size());
    for (size_t i = 0; i < want.size(); ++i) {
      want[i] = xor_mode && classic[i] != before[i] ? shown(before[i]) ^ shown(t.colour)
                                                    : shown(classic[i]);
    }
    Draw(t, t.colour, t.fill_colour, xor_mode);
    ASSERT_EQ(Difference(Pixels(true), want), "")
        << "trial " << n << ": " << t.what << " in indices" << (xor_mode ? ", XOR" : "");

    const uint32_t rgb_colour = kColour & detail::kRgbMask, rgb_fill = kFill & detail::kRgbMask;
    for (size_t i = 0; i < want.size(); ++i) {
      if (xor_mode) {
        want[i] = classic[i] != before[i] ? shown(before[i]) ^ rgb_colour : shown(before[i]);
      } else if (classic[i] == t.colour) {
        want[i] = rgb_colour;
      } else if (classic[i] == t.fill_colour) {
        want[i] = rgb_fill;
      } else {
        want[i] = shown(classic[i]);
      }
    }
    ClearDevice();
    Draw(t, kColour, kFill, xor_mode);
    ASSERT_EQ(Difference(Pixels(true), want), "")
        << "trial " << n << ": " << t.what << " in RGB colours" << (xor_mode ? ", XOR" : "");
  }
  testing::ResetPlatform();
}

// Filled polygons of every kind of outline, with fill patterns whose rows are of
// one colour, of two, and both in one pattern, drawn in RGB colours in a window
// against the classic picture.
TEST(RgbShapes, FillPolyInAWindowIsTheClassicFillInItsColours) {
  const std::vector<std::pair<const char*, std::vector<Point>>> kOutlines = {
      {"comb with horizontal teeth",
       {{10, 10}, {60, 10}, {60, 200}, {110, 200}, {110, 10}, {160, 10}, {160, 300}, {10, 300}}},
      {"self-crossing star", {{320, 20}, {450, 420}, {110, 170}, {530, 170}, {190, 420}}},
      {"bow tie", {{100, 100}, {540, 380}, {540, 100}, {100, 380}}},
      {"vertices off every edge", {{-3000, 240}, {320, -32000}, {32000, 240}, {320, 479}}},
      {"the 16-bit plane's corners", {{-32768, -32768}, {32767, -32768}, {0, 32767}}},
      {"one row, one column", {{5, 5}, {600, 5}, {600, 6}, {5, 6}}},
  };
  struct Fill {
    uint16_t style;
    std::array<uint8_t, 8> user;
  };
  const Fill kFills[] = {
      {kSolidFill, {}},
      {kEmptyFill, {}},
      {kLineFill, {}},   // rows all set or all clear
      {kHatchFill, {}},  // rows of two colours
      {kUserFill, {0xFF, 0x00, 0xA5, 0xFF, 0x0F, 0x00, 0x81, 0xFF}},
  };
  const uint32_t kColour = ColorRgb(12, 200, 99), kFill = ColorRgb(201, 17, 140);
  for (const auto& [what, outline] : kOutlines) {
    for (const Fill& f : kFills) {
      for (const bool clipped : {false, true}) {
        Trial t;
        t.shape = [&outline = outline] { FillPoly(outline); };
        if (clipped)
          t = {.what = "", .shape = t.shape, .vx0 = 37, .vy0 = 51, .vx1 = 401, .vy1 = 333};
        t.fill = f.style;
        t.user_fill = f.user;
        testing::StartGraphics({.transfer_speed = 0});
        Draw(t, t.colour, t.fill_colour, false);
        const std::vector<uint32_t> classic = Pixels(false);
        ASSERT_GE(InitWindow(kW, kH), 0);
        std::vector<uint32_t> want(classic.size());
        for (size_t i = 0; i < want.size(); ++i) {
          want[i] = classic[i] == t.colour        ? kColour & detail::kRgbMask
                    : classic[i] == t.fill_colour ? kFill & detail::kRgbMask
                                                  : detail::PalettePixel(classic[i]);
        }
        Draw(t, kColour, kFill, false);
        ASSERT_EQ(Difference(Pixels(true), want), "")
            << what << ", fill " << f.style << (clipped ? ", clipped" : "");
      }
    }
  }
  testing::ResetPlatform();
}

// Outlines whose rows run every length about the stores' widths at every
// alignment and phase of an 8-pixel pattern, and random outlines across the
// screen's edges.
std::vector<std::vector<Point>> StoreOutlines() {
  std::vector<std::vector<Point>> outlines;
  const int16_t kWidths[] = {1,  2,  3,  7,   8,   9,   15,  16,  17,  31,  32, 33,
                             63, 64, 65, 127, 128, 129, 191, 192, 193, 300, 640};
  for (const int16_t w : kWidths) {
    for (int16_t x = 0; x < 16; x += 3) {
      // Rows from 0 to w - 1 pixels wide, then one of width w.
      const auto right = static_cast<int16_t>(x + w), bottom = static_cast<int16_t>(10 + 2 * w);
      outlines.push_back({{x, 10}, {right, bottom}, {x, bottom}});
      outlines.push_back({{x, 5}, {right, 5}, {right, 7}, {x, 7}});
    }
  }
  std::mt19937 rng(2405);
  for (int n = 0; n < 60; ++n) {
    std::vector<Point> p(static_cast<size_t>(Any(rng, 3, 30)));
    for (Point& v : p) {
      v = {static_cast<int16_t>(Any(rng, -100, kW + 100)),
           static_cast<int16_t>(Any(rng, -100, kH + 100))};
    }
    outlines.push_back(p);
  }
  return outlines;
}

// A polygon fills the same picture whichever stores the CPU has fill its spans
// with: in one RGB colour in a window, and on the classic indexed page in
// solid and patterned fills, clipped and not.
TEST(RgbShapes, FillPolyIsTheSameWithEveryStores) {
  const std::vector<std::vector<Point>> outlines = StoreOutlines();
  const detail::PolygonStores kStores[] = {detail::PolygonStores::kAvx512,
                                           detail::PolygonStores::kPortable};
  struct Case {
    bool rgb;
    uint16_t pattern;
    uint32_t fill, outline;
  };
  const uint32_t kRgb = ColorRgb(201, 17, 140);
  const Case kCases[] = {
      {true, kSolidFill, kRgb, kRgb}, {false, kSolidFill, 13, 13},  {false, kSolidFill, 9, 14},
      {false, kEmptyFill, 9, 14},     {false, kLtSlashFill, 9, 14}, {false, kInterleaveFill, 12, 3},
      {false, kCloseDotFill, 15, 1},
  };
  for (const Case& c : kCases) {
    testing::StartGraphics({.transfer_speed = 0});
    if (c.rgb) {
      ASSERT_GE(InitWindow(kW, kH), 0);
    }
    SetFillStyle(c.pattern, c.fill);
    SetColor(c.outline);
    for (const bool clipped : {false, true}) {
      for (size_t i = 0; i < outlines.size(); ++i) {
        std::vector<std::vector<uint8_t>> pictures;
        for (const detail::PolygonStores stores : kStores) {
          if (!detail::UsePolygonStores(stores)) continue;
          SetViewport(0, 0, kW - 1, kH - 1, true);
          ClearDevice();
          SetViewport(37, 51, 401, 333, clipped);
          FillPoly(outlines[i]);
          const auto shown = testing::Screen();
          pictures.emplace_back(shown.begin(), shown.end());
        }
        detail::UsePolygonStores(detail::PolygonStores::kFastest);
        ASSERT_FALSE(pictures.empty());
        for (size_t k = 1; k < pictures.size(); ++k) {
          const auto at =
              std::mismatch(pictures[k].begin(), pictures[k].end(), pictures[0].begin());
          const size_t pixel =
              static_cast<size_t>(at.first - pictures[k].begin()) / (c.rgb ? 4 : 1);
          ASSERT_TRUE(at.first == pictures[k].end())
              << "stores " << k << (c.rgb ? ", rgb" : ", indexed") << ", pattern " << c.pattern
              << (clipped ? ", clipped" : "") << ", outline " << i << ": pixel (" << pixel % kW
              << ", " << pixel / kW << ")";
        }
      }
    }
  }
  testing::ResetPlatform();
}

// Solid thin lines inside the clip set the same pixels whichever stores the CPU
// has, on the indexed page and in an RGB window: every slope from a centre,
// rows of runs about the stores' widths, and random lines.
TEST(RgbShapes, LinesAreTheSameWithEveryStores) {
  struct Ends {
    int16_t x1, y1, x2, y2;
  };
  std::vector<Ends> lines;
  for (int16_t x = 0; x < kW; x += 7) lines.push_back({320, 240, x, 0});
  for (int16_t y = 0; y < kH; y += 5) lines.push_back({320, 240, 0, y});
  for (const int16_t run : {1, 2, 15, 16, 17, 63, 64, 65, 129}) {
    for (const int16_t x : {0, 5, 13}) {
      lines.push_back({x, 10, static_cast<int16_t>(x + 6 * run - 1), 15});
      lines.push_back({static_cast<int16_t>(x + 3 * run - 1), 100, x, 102});
    }
  }
  std::mt19937 rng(2407);
  for (int n = 0; n < 200; ++n) {
    lines.push_back(
        {static_cast<int16_t>(Any(rng, 0, kW - 1)), static_cast<int16_t>(Any(rng, 0, kH - 1)),
         static_cast<int16_t>(Any(rng, 0, kW - 1)), static_cast<int16_t>(Any(rng, 0, kH - 1))});
  }
  const detail::LineStores kStores[] = {detail::LineStores::kAvx512, detail::LineStores::kPortable};
  for (const bool rgb : {false, true}) {
    testing::StartGraphics({.transfer_speed = 0});
    if (rgb) {
      ASSERT_GE(InitWindow(kW, kH), 0);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::vector<uint8_t>> pictures;
      for (const detail::LineStores stores : kStores) {
        if (!detail::UseLineStores(stores)) continue;
        ClearDevice();
        SetColor(static_cast<uint32_t>(1 + i % 15));
        Line(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
        const auto shown = testing::Screen();
        pictures.emplace_back(shown.begin(), shown.end());
      }
      detail::UseLineStores(detail::LineStores::kFastest);
      ASSERT_FALSE(pictures.empty());
      for (size_t k = 1; k < pictures.size(); ++k) {
        const auto at = std::mismatch(pictures[k].begin(), pictures[k].end(), pictures[0].begin());
        const size_t pixel = static_cast<size_t>(at.first - pictures[k].begin()) / (rgb ? 4 : 1);
        ASSERT_TRUE(at.first == pictures[k].end())
            << "stores " << k << (rgb ? ", rgb" : ", indexed") << ", line " << i << ": pixel ("
            << pixel % kW << ", " << pixel / kW << ")";
      }
    }
  }
  testing::ResetPlatform();
}

// Borders of random outlines in border, on the background.
void FloodBorders(std::mt19937& seeds, uint32_t border) {
  Background();
  SetColor(border);
  SetLineStyle(kSolidLine, 0, kNormWidth);
  for (int i = 0; i < 25; ++i) {
    const auto x = static_cast<int16_t>(Any(seeds, -40, kW + 40));
    const auto y = static_cast<int16_t>(Any(seeds, -40, kH + 40));
    const auto r = static_cast<uint16_t>(Any(seeds, 2, 200));
    if (Any(seeds, 0, 1) == 0) {
      Circle(x, y, r);
    } else {
      Rectangle(x, y, static_cast<int16_t>(x + r), static_cast<int16_t>(y + r / 2));
    }
  }
}

TEST(RgbShapes, FloodFillInAWindowFindsTheClassicRegion) {
  std::mt19937 rng(99);
  const uint32_t kBorder = ColorRgb(40, 250, 3), kFill = ColorRgb(7, 8, 240);
  for (int n = 0; n < 60; ++n) {
    const uint32_t seed = rng();
    const auto border = static_cast<uint32_t>(Any(rng, 8, 15));
    const uint32_t fill = 8 + (border - 8 + static_cast<uint32_t>(Any(rng, 1, 7))) % 8;
    const auto pattern = static_cast<uint16_t>(Any(rng, 0, 11));
    // Viewports of every width mod 16, for the border search's steps.
    const auto vx0 = static_cast<int16_t>(Any(rng, 0, 300));
    const auto vy0 = static_cast<int16_t>(Any(rng, 0, 200));
    const auto vx1 = static_cast<int16_t>(Any(rng, vx0, kW - 1));
    const auto vy1 = static_cast<int16_t>(Any(rng, vy0, kH - 1));
    const auto sx = static_cast<int16_t>(Any(rng, -10, vx1 - vx0 + 10));
    const auto sy = static_cast<int16_t>(Any(rng, -10, vy1 - vy0 + 10));
    auto fill_once = [&](uint32_t b, uint32_t f) {
      std::mt19937 seeds(seed);
      FloodBorders(seeds, b);
      SetViewport(vx0, vy0, vx1, vy1, true);
      SetFillStyle(pattern, f);
      FloodFill(sx, sy, b);
    };
    testing::StartGraphics({.transfer_speed = 0});
    fill_once(border, fill);
    const std::vector<uint32_t> classic = Pixels(false);
    ASSERT_GE(InitWindow(kW, kH), 0);
    fill_once(border, fill);
    std::vector<uint32_t> want(classic.size());
    for (size_t i = 0; i < want.size(); ++i) want[i] = detail::PalettePixel(classic[i]);
    ASSERT_EQ(Difference(Pixels(true), want), "") << "fill " << n << " in indices";
    for (size_t i = 0; i < want.size(); ++i) {
      if (classic[i] == border) want[i] = kBorder & detail::kRgbMask;
      if (classic[i] == fill) want[i] = kFill & detail::kRgbMask;
    }
    fill_once(kBorder, kFill);
    ASSERT_EQ(Difference(Pixels(true), want), "") << "fill " << n << " in RGB colours";
  }
  testing::ResetPlatform();
}

}  // namespace
}  // namespace gfx
