// The fast shapes against references built from the pure rasterisers, one pixel
// at a time: circles and filled ellipses from the ring, flood fills from a plain
// breadth-first search, stroked text from its strokes' exact coordinates. Random
// shapes, viewports and clipping at every edge; every pixel must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "gfx/windows.h"
#include "graphics/fonts/stroke_font_data.h"
#include "graphics/patterns.h"
#include "graphics/raster/ellipse_raster.h"
#include "graphics/raster/flood_rows.h"
#include "graphics/raster/line_raster.h"

namespace gfx {
namespace {

// Pictures hold one byte per pixel, row by row, so pixel (x, y) is at y * kW + x.
constexpr int kW = 640, kH = 480;
using Pixels = std::vector<uint8_t>;

Pixels ScreenNow() {
  auto s = testing::Screen();
  return {s.begin(), s.end()};
}

// Empty when the pictures agree, else where and how often they differ.
std::string Difference(const Pixels& got, const Pixels& want) {
  size_t count = 0, first = 0;
  // Walks backwards, so the last difference recorded is the one with the lowest index, the first
  // in reading order. Both pictures must have the same size.
  for (size_t i = got.size(); i-- > 0;) {
    if (got[i] == want[i]) continue;
    ++count;
    first = i;
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % kW) +
         ", " + std::to_string(first / kW) + "): " + std::to_string(got[first]) + " for " +
         std::to_string(want[first]);
}

int16_t Coord(std::mt19937& rng, int limit) {
  // Gives -80..limit + 79, so shapes start beyond any edge as well as inside. The remainder is
  // unsigned and must become an int before 80 is taken off.
  return static_cast<int16_t>(static_cast<int>(rng() % (limit + 160)) - 80);
}

// Where drawing lands: the viewport (clipped to the screen) and its origin.
struct Clip {
  // The corners x0..y1 are inclusive screen coordinates. The origin ox, oy is added to a drawing
  // call's coordinates to find the screen pixel.
  int x0, y0, x1, y1, ox, oy;
  bool In(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A viewport inside the screen (one reaching past it is refused).
Clip RandomViewport(std::mt19937& rng) {
  // About one trial in three uses the whole screen, where clipping happens at the screen's own
  // edges.
  if (rng() % 3 == 0) {
    SetViewport(0, 0, kW - 1, kH - 1, true);
    return {0, 0, kW - 1, kH - 1, 0, 0};
  }
  const auto l = static_cast<int16_t>(rng() % 400), t = static_cast<int16_t>(rng() % 300);
  // The left edge is at most 399 and the top at most 299, so even after capping at the screen's
  // edge the viewport is at least 21 pixels wide and high.
  const auto r =
      static_cast<int16_t>(std::min<int>(kW - 1, l + 20 + static_cast<int>(rng() % 300)));
  const auto b =
      static_cast<int16_t>(std::min<int>(kH - 1, t + 20 + static_cast<int>(rng() % 250)));
  SetViewport(l, t, r, b, true);
  return {l, t, r, b, l, t};
}

void Scribble(std::mt19937& rng) {
  // A previous trial may have left a small viewport. Callers pick their own viewport after this,
  // since the whole screen stays set.
  SetViewport(0, 0, kW - 1, kH - 1, true);
  // The language leaves open in which order the arguments draw from rng, so the picture can differ
  // between compilers. The tests take their reference from the screen, so that does no harm.
  for (int i = 0; i < 60; ++i) {
    SetColor(static_cast<uint16_t>(rng() % 16));
    Rectangle(Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH));
    Line(Coord(rng, kW), Coord(rng, kH), Coord(rng, kW), Coord(rng, kH));
  }
}

uint8_t PatternPixel(uint16_t pattern, uint8_t color, int x, int y) {
  // The pattern is an 8 by 8 tile fixed to the screen, so callers pass screen coordinates, not
  // viewport ones. For (10, 3) it tests bit 5 of row 3. A clear bit gives colour 0, the
  // background.
  const auto& bits = detail::FillPatternBits(pattern);
  return ((bits[static_cast<size_t>(y & 7)] >> (7 - (x & 7))) & 1) != 0 ? color : 0;
}

class ShapeReferences : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartGraphics({.transfer_speed = 0}); }
  // The fixed seed gives each test the same sequence on every run, so a trial number in a failure
  // message can be found again.
  std::mt19937 rng_{2024};
};

// Radii across both widths of the walk's arithmetic, flat ones included.
int32_t Radius(std::mt19937& rng) {
  // One draw in eight gives a radius of 0..2, one in eight 16300..16499, far larger than the
  // screen, and the rest 0..319.
  switch (rng() % 8) {
    case 0:
      return static_cast<int32_t>(rng() % 3);
    case 1:
      return static_cast<int32_t>(16300 + rng() % 200);
    default:
      return static_cast<int32_t>(rng() % 320);
  }
}

TEST_F(ShapeReferences, CirclesAndFilledEllipsesSetTheRingsPixels) {
  for (int trial = 0; trial < 300; ++trial) {
    // Between scribbles the shapes pile up, so a trial also draws over the results of earlier
    // ones.
    if (trial % 50 == 0) Scribble(rng_);
    const Clip clip = RandomViewport(rng_);
    const auto color = static_cast<uint8_t>(rng_() % 16);
    const auto pattern = static_cast<uint16_t>(rng_() % 12);
    const auto fill = static_cast<uint8_t>(rng_() % 16);
    SetColor(color);
    SetFillStyle(pattern, fill);
    const int16_t x = Coord(rng_, kW), y = Coord(rng_, kH);
    // Even trials draw a circle, with both radii equal; odd ones draw a filled ellipse with two
    // independent radii.
    const int32_t a = Radius(rng_), b = trial % 2 == 0 ? a : Radius(rng_);
    const bool filled = trial % 2 == 1;
    // Taken before the shape is drawn: the reference is this picture with the expected pixels
    // changed, so stray pixels elsewhere are caught too.
    Pixels want = ScreenNow();
    const int cx = clip.ox + x, cy = clip.oy + y;
    const auto ring = detail::EllipseRing(a, b);
    if (filled) {
      const auto half = detail::EllipseRowHalves(ring, b);
      for (int dy = -b; dy <= b; ++dy) {
        // Rows run from -b to b, so dy = -b is entry 0. A negative half width means the row has
        // nothing to fill.
        const int h = half[static_cast<size_t>(dy + b)];
        for (int px = cx - h; px <= cx + h && h >= 0; ++px) {
          if (clip.In(px, cy + dy)) {
            want[static_cast<size_t>((cy + dy) * kW + px)] =
                PatternPixel(pattern, fill, px, cy + dy);
          }
        }
      }
    }
    // The ring goes on after the fill, because where the two share pixels the outline's colour
    // must win.
    for (const auto& p : ring) {
      if (clip.In(cx + p.dx, cy + p.dy))
        want[static_cast<size_t>((cy + p.dy) * kW + cx + p.dx)] = color;
    }
    if (filled) {
      FillEllipse(x, y, static_cast<uint16_t>(a), static_cast<uint16_t>(b));
    } else {
      Circle(x, y, static_cast<uint16_t>(a));
    }
    ASSERT_EQ(Difference(ScreenNow(), want), "")
        << (filled ? "FillEllipse(" : "Circle(") << x << "," << y << "," << a << "," << b
        << ") trial " << trial;
  }
}

// Each border scan the CPU has; one it lacks is skipped.
struct NamedBorderPath {
  detail::BorderPath path;
  const char* name;
  // GoogleTest finds this function by argument lookup and prints the path's name instead of the
  // struct's raw bytes.
  friend void PrintTo(const NamedBorderPath& p, std::ostream* os) { *os << p.name; }
};
constexpr NamedBorderPath kBorderPaths[] = {{detail::BorderPath::kFastest, "Fastest"},
                                            {detail::BorderPath::kAvx512, "Avx512"},
                                            {detail::BorderPath::kAvx2, "Avx2"},
                                            {detail::BorderPath::kPortable, "Portable"}};

class FloodReferences : public ShapeReferences,
                        public ::testing::WithParamInterface<NamedBorderPath> {
 protected:
  void SetUp() override {
    ShapeReferences::SetUp();
    // Skipping in SetUp keeps the test body from running, so a path that could not be selected is
    // never reported as passed.
    if (!detail::UseBorderPath(GetParam().path)) GTEST_SKIP() << "the CPU lacks this path";
  }
  // The chosen path outlives the test object, so it is put back for the tests that follow.
  void TearDown() override { detail::UseBorderPath(detail::BorderPath::kFastest); }
};

INSTANTIATE_TEST_SUITE_P(EveryBorderPath, FloodReferences, ::testing::ValuesIn(kBorderPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The region found first, by a breadth-first search, and filled afterwards: a
// fill that leaves the border's colour changes nothing it found, and one fill
// after another (the memory kept between them) finds each region afresh.
TEST_P(FloodReferences, FloodFillFillsTheSearchedRegion) {
  for (int trial = 0; trial < 150; ++trial) {
    // Ten fills share one scribble, so later ones meet the patterned areas of the earlier ones.
    // The circles add curved borders to the straight ones.
    if (trial % 10 == 0) {
      Scribble(rng_);
      SetColor(static_cast<uint16_t>(rng_() % 16));
      for (int i = 0; i < 8; ++i)
        Circle(Coord(rng_, kW), Coord(rng_, kH), static_cast<uint16_t>(rng_() % 200));
    }
    const Clip clip = RandomViewport(rng_);
    const auto border = static_cast<uint8_t>(rng_() % 16);
    const auto pattern = static_cast<uint16_t>(rng_() % 12);
    const auto fill = static_cast<uint8_t>(rng_() % 16);
    SetFillStyle(pattern, fill);
    const int16_t x = Coord(rng_, kW), y = Coord(rng_, kH);
    Pixels want = ScreenNow();
    // The search reads this copy and writes to want. If it read want, a fill in the border's
    // colour would block its own spread.
    const Pixels before = want;
    std::vector<bool> seen(static_cast<size_t>(kW * kH));
    std::deque<std::pair<int, int>> todo;
    auto visit = [&](int px, int py) {
      const auto at = static_cast<size_t>(py * kW + px);
      // The clip test must come first: outside the screen the index may be meaningless, and the
      // short circuit keeps it from being used. Marking a pixel when it is queued, not when it is
      // taken out, means it is queued at most once.
      if (!clip.In(px, py) || seen[at] || before[at] == border) return;
      seen[at] = true;
      todo.emplace_back(px, py);
    };
    // A start outside the clip or on the border queues nothing, and then FloodFill must leave the
    // picture as it was.
    visit(clip.ox + x, clip.oy + y);
    while (!todo.empty()) {
      const auto [px, py] = todo.front();
      todo.pop_front();
      want[static_cast<size_t>(py * kW + px)] = PatternPixel(pattern, fill, px, py);
      // Spreads to the four direct neighbours, so a border whose pixels touch only at corners
      // still holds the fill back.
      visit(px - 1, py);
      visit(px + 1, py);
      visit(px, py - 1);
      visit(px, py + 1);
    }
    FloodFill(x, y, border);
    ASSERT_EQ(Difference(ScreenNow(), want), "")
        << "FloodFill(" << x << "," << y << "," << int{border} << ") trial " << trial;
  }
}

// The same in windows of RGB pixels, of widths on and off a multiple of 64:
// borders that differ from their neighbours in one channel only, and a fill
// whose clear pattern bits take the background colour. No colour here is one
// of the palette's, which GetPixel would give as an index.
TEST_P(FloodReferences, FloodFillInAWindowFillsTheSearchedRegion) {
  const uint32_t colours[] = {ColorRgb(10, 20, 30), ColorRgb(10, 20, 31), ColorRgb(11, 20, 30),
                              ColorRgb(200, 0, 5), ColorRgb(1, 0, 0)};
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{640, 480}, Size{333, 201}, Size{384, 97}}) {
    testing::StartGraphics({.transfer_speed = 0});
    ASSERT_EQ(InitWindow(size.w, size.h), 0);
    const int w = size.w, h = size.h;
    // The whole window, whatever the viewport.
    auto picture = [&] {
      // Reading needs the whole window, but the fill that follows a snapshot must run in the
      // trial's viewport, so it is saved here and restored below.
      const Viewport v = GetViewSettings();
      SetViewport(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), true);
      std::vector<uint32_t> p(static_cast<size_t>(w * h));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
          p[static_cast<size_t>(y * w + x)] =
              GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      }
      SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
      return p;
    };
    for (int trial = 0; trial < 40; ++trial) {
      if (trial % 10 == 0) {
        SetViewport(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), true);
        for (int i = 0; i < 50; ++i) {
          SetColor(colours[rng_() % 5]);
          Rectangle(Coord(rng_, w), Coord(rng_, h), Coord(rng_, w), Coord(rng_, h));
          Line(Coord(rng_, w), Coord(rng_, h), Coord(rng_, w), Coord(rng_, h));
          Circle(Coord(rng_, w), Coord(rng_, h), static_cast<uint16_t>(rng_() % 150));
        }
      }
      Clip clip{0, 0, w - 1, h - 1, 0, 0};
      // About half the trials use the whole window. In the others l and t lie in the first half,
      // so at 384 by 97 the top is at most 47 and the bottom at least 57.
      if (rng_() % 2 == 0) {
        const int l = static_cast<int>(rng_() % static_cast<unsigned>(w / 2));
        const int t = static_cast<int>(rng_() % static_cast<unsigned>(h / 2));
        const int r = std::min(w - 1, l + 10 + static_cast<int>(rng_() % static_cast<unsigned>(w)));
        const int b = std::min(h - 1, t + 10 + static_cast<int>(rng_() % static_cast<unsigned>(h)));
        clip = {l, t, r, b, l, t};
      }
      SetViewport(static_cast<int16_t>(clip.x0), static_cast<int16_t>(clip.y0),
                  static_cast<int16_t>(clip.x1), static_cast<int16_t>(clip.y1), true);
      const uint32_t border = colours[rng_() % 5];
      const auto pattern = static_cast<uint16_t>(rng_() % 12);
      // Green 77 here and blue 9 in the background occur in none of the border colours, so what
      // one fill leaves can never act as a border for a later one. Blue 1 against 9 also keeps the
      // two apart.
      const uint32_t fill = ColorRgb(static_cast<uint8_t>(rng_()), 77, 1);
      const uint32_t back = ColorRgb(3, static_cast<uint8_t>(rng_()), 9);
      SetBkColor(back);
      SetFillStyle(pattern, fill);
      const int16_t x = Coord(rng_, w), y = Coord(rng_, h);
      const std::vector<uint32_t> before = picture();
      std::vector<uint32_t> want = before;
      std::vector<bool> seen(before.size());
      std::deque<std::pair<int, int>> todo;
      auto visit = [&](int px, int py) {
        const auto at = static_cast<size_t>(py * w + px);
        if (!clip.In(px, py) || seen[at] || before[at] == border) return;
        seen[at] = true;
        todo.emplace_back(px, py);
      };
      visit(clip.ox + x, clip.oy + y);
      const auto& bits = detail::FillPatternBits(pattern);
      while (!todo.empty()) {
        const auto [px, py] = todo.front();
        todo.pop_front();
        const bool set = ((bits[static_cast<size_t>(py & 7)] >> (7 - (px & 7))) & 1) != 0;
        // Unlike the classic mode's reference, which writes 0, a clear pattern bit takes the
        // background colour set for this trial.
        want[static_cast<size_t>(py * w + px)] = set ? fill : back;
        visit(px - 1, py);
        visit(px + 1, py);
        visit(px, py - 1);
        visit(px, py + 1);
      }
      FloodFill(x, y, border);
      const std::vector<uint32_t> got = picture();
      size_t wrong = 0, first = 0;
      // Runs backwards so that first ends up as the lowest differing index.
      for (size_t i = got.size(); i-- > 0;) {
        if (got[i] != want[i]) {
          ++wrong;
          first = i;
        }
      }
      ASSERT_EQ(wrong, 0u) << "first at (" << first % static_cast<size_t>(w) << ", "
                           << first / static_cast<size_t>(w) << ") in " << w << "x" << h
                           << ", FloodFill(" << x << "," << y << ") trial " << trial << std::hex
                           << ": " << got[first] << " for " << want[first] << std::dec;
    }
  }
}

// floor(v / d) for any signs, d > 0.
int64_t FloorDiv(int64_t v, int64_t d) {
  const int64_t q = v / d;
  // Integer division rounds towards zero, so a negative value with a remainder needs one less: -7
  // / 2 is -3 with remainder -1, and the floor is -4.
  return (v % d != 0 && v < 0) ? q - 1 : q;
}

// The strokes from the font's points with a plain division per coordinate.
std::vector<detail::Stroke> ReferenceStrokes(const detail::StrokeFont& font,
                                             const std::string& text,
                                             const detail::StrokeScale& s) {
  // Each axis is scaled by one fraction, nx / dx or ny / dy; the across factor applies to x alone.
  // Signs are dropped, a divisor of 0 counts as 1, and 64 bits leave room for the products.
  const int64_t nx = int64_t{std::abs(s.mult_x)} * font.units_num * font.across_num;
  const int64_t dx = int64_t{std::max(std::abs(s.div_x), 1)} * font.units_den * font.across_den;
  const int64_t ny = int64_t{std::abs(s.mult_y)} * font.units_num;
  const int64_t dy = int64_t{std::max(std::abs(s.div_y), 1)} * font.units_den;
  std::vector<detail::Stroke> out;
  // The pen stays in font units and is scaled afresh for each coordinate, so rounding does not add
  // up along the text.
  int64_t pen = 0;
  for (unsigned char code : text) {
    const auto& g = font.glyphs[code];
    // A code without a glyph still moves the pen on, but gives no stroke.
    if (!g.present) {
      pen += font.missing_advance;
      continue;
    }
    // Each glyph starts at the pen on the baseline. This matters when its first point is a drawn
    // one, since the stroke then begins here.
    auto x = static_cast<int32_t>(FloorDiv(pen * nx, dx));
    auto y = static_cast<int32_t>(FloorDiv(int64_t{font.baseline} * ny, dy));
    for (uint32_t i = 0; i < g.count; ++i) {
      const auto& p = font.points[g.first + i];
      const auto px = static_cast<int32_t>(FloorDiv((pen + p.x) * nx, dx));
      const auto py = static_cast<int32_t>(FloorDiv(int64_t{p.y} * ny, dy));
      // A point that does not draw still becomes the start of the next stroke, so the position is
      // updated in both cases.
      if (p.draw) out.push_back({x, y, px, py});
      x = px;
      y = py;
    }
    pen += g.advance;
  }
  return out;
}

std::string RandomText(std::mt19937& rng) {
  std::string text(1 + rng() % 20, ' ');
  // Any byte can occur, zero included, so codes without a glyph and codes above 127 are tried too.
  for (char& c : text) c = static_cast<char>(rng() % 256);
  return text;
}

detail::StrokeScale RandomScale(std::mt19937& rng) {
  // Half the scales come from the character sizes 1..10, the rest are arbitrary fractions with
  // terms of 1..50.
  if (rng() % 2 == 0) return detail::ScaleForCharSize(static_cast<int>(1 + rng() % 10));
  return {static_cast<int32_t>(1 + rng() % 50), static_cast<int32_t>(1 + rng() % 50),
          static_cast<int32_t>(1 + rng() % 50), static_cast<int32_t>(1 + rng() % 50)};
}

TEST(StrokeReferences, EveryFontsStrokesLandWhereThePlainDivisionPutsThem) {
  std::mt19937 rng(77);
  for (int font = detail::kFirstStrokeFont; font <= detail::kLastStrokeFont; ++font) {
    const detail::StrokeFont* f = detail::BuiltinStrokeFont(font);
    if (f == nullptr) GTEST_SKIP() << "no stroked font is built in";
    for (int trial = 0; trial < 40; ++trial) {
      const std::string text = RandomText(rng);
      const detail::StrokeScale scale = RandomScale(rng);
      std::vector<detail::Stroke> got;
      detail::StrokeText(*f, text, scale, [&](const detail::Stroke& s) { got.push_back(s); });
      const auto want = ReferenceStrokes(*f, text, scale);
      // The strokes are compared index by index, so their order must agree as well as their
      // coordinates. Equal counts make the indexing below valid.
      ASSERT_EQ(got.size(), want.size()) << "font " << font;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(got[i].x1 == want[i].x1 && got[i].y1 == want[i].y1 && got[i].x2 == want[i].x2 &&
                    got[i].y2 == want[i].y2)
            << "font " << font << " stroke " << i;
      }
    }
  }
}

// Stroked text drawn, set or flipped, against its strokes walked pixel by pixel
// into the clip; a flipped pixel that several strokes share flips once.
TEST_F(ShapeReferences, StrokedTextSetsItsStrokesPixels) {
  const detail::StrokeFont* f = detail::BuiltinStrokeFont(kTriplexFont);
  if (f == nullptr) GTEST_SKIP() << "no stroked font is built in";
  for (int trial = 0; trial < 200; ++trial) {
    if (trial % 50 == 0) Scribble(rng_);
    const Clip clip = RandomViewport(rng_);
    const auto size = static_cast<int16_t>(1 + rng_() % 10);
    const int font = detail::kFirstStrokeFont + static_cast<int>(rng_() % 10);
    const bool xor_mode = trial % 3 == 0;
    const auto color = static_cast<uint8_t>(rng_() % 16);
    SetColor(color);
    SetWriteMode(xor_mode ? kXorMode : kCopyMode);
    SetTextStyle(static_cast<int16_t>(font), kHorizDir, size);
    const std::string text = RandomText(rng_);
    const int16_t x = Coord(rng_, kW), y = Coord(rng_, kH);
    Pixels want = ScreenNow();
    // Collects the pixels before any colour is applied, so it makes no difference how many strokes
    // cross a pixel.
    std::vector<bool> hit(static_cast<size_t>(kW * kH));
    for (const auto& s :
         ReferenceStrokes(*detail::BuiltinStrokeFont(font), text, detail::ScaleForCharSize(size))) {
      // Each line is walked at full length and clipped pixel by pixel, so clipping cannot shift
      // the pixels that remain.
      detail::WalkLine(clip.ox + x + s.x1, clip.oy + y + s.y1, clip.ox + x + s.x2,
                       clip.oy + y + s.y2, [&](int px, int py) {
                         if (clip.In(px, py)) hit[static_cast<size_t>(py * kW + px)] = true;
                       });
    }
    for (size_t i = 0; i < hit.size(); ++i) {
      // In XOR mode colour 5 over 3 gives 6; a second flip would bring back 3, which is why each
      // marked pixel is handled once.
      if (hit[i]) want[i] = xor_mode ? static_cast<uint8_t>(want[i] ^ color) : color;
    }
    OutTextXY(x, y, text);
    // Back to copy mode, or the next Scribble would flip pixels with its lines instead of setting
    // them.
    SetWriteMode(kCopyMode);
    ASSERT_EQ(Difference(ScreenNow(), want), "") << "OutTextXY(" << x << "," << y << ") font "
                                                 << font << " size " << size << " trial " << trial;
  }
}

}  // namespace
}  // namespace gfx
