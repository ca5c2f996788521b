// Every primitive on the frame buffer: clipping to the viewport, XOR write mode,
// line styles, aspect-corrected circles, arc ends, fills.
#include "gfx/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/raster/line_raster.h"

namespace {
using namespace gfx;

// Stroked text draws nothing until the stroked fonts are there.
bool BuiltinStrokeFontAvailable() {
  // Tests use this to excuse the StrokedText case: without the font it changes no pixel, so
  // neither "drew something" nor "reached outside" can be expected of it.
  return gfx::detail::BuiltinStrokeFont(kTriplexFont) != nullptr;
}

// Returns a copy, so a snapshot taken before drawing stays as it was while the frame buffer
// changes under it.
std::vector<uint8_t> Snapshot() {
  auto s = gfx::testing::Screen();
  return {s.begin(), s.end()};
}

// Takes absolute screen coordinates, whatever viewport is set, and has no bounds check: x must be
// 0 to 639 and y 0 to 479. GetPixel, used in the arc test, is relative to the viewport instead.
uint8_t At(int x, int y) { return gfx::testing::Screen()[static_cast<size_t>(y) * 640 + x]; }

// A background that every shape changes somewhere: stripes of several colours.
void Stripes() {
  // Sixty bands of eight rows, in colours 1 to 6, so black and colour 15 appear nowhere. Call it
  // before SetViewport, as Bar takes viewport coordinates. It leaves the fill style solid in
  // colour 6, from the last band (1 + 59 % 6), which shapes such as Bar then use.
  for (int16_t y = 0; y < 480; y += 8) {
    SetFillStyle(kSolidFill, static_cast<uint16_t>(1 + (y / 8) % 6));
    Bar(0, y, 639, static_cast<int16_t>(y + 7));
  }
}

// A named drawing call. The callback may change line, fill or text settings and doesn't put them
// back, so each test starts graphics anew first.
struct Primitive {
  std::string name;
  std::function<void()> draw;  // coordinates relative to a viewport at (100, 80)
};

const std::vector<Primitive>& Primitives() {
  // Built once, on first use. The star and the image block are static as well, so the drawing
  // lambdas can use them without a capture and they outlive the builder.
  static const std::vector<Primitive> kAll = [] {
    // The viewport is 240 by 200, and these points pass all four of its sides: x runs from -40 to
    // 260 and y from -50 to 250.
    static const std::array<Point, 5> kStar = {
        {{100, -50}, {160, 250}, {-40, 60}, {260, 60}, {40, 250}}};
    static const std::vector<uint8_t> kBlock = [] {
      // Six header bytes, then 300 rows of 4 * 40 bytes: 320 pixels at one bit each take 40 bytes,
      // four times over. The header holds width and height less one, low byte first: 0x013F is 319
      // and 0x012B is 299. A change of size must alter both the header and the length.
      std::vector<uint8_t> b(6 + 4 * 40 * 300, 0xA5);
      b[0] = 0x3F;  // 320 x 300
      b[1] = 0x01;
      b[2] = 0x2B;
      b[3] = 0x01;
      b[4] = b[5] = 0;
      return b;
    }();
    return std::vector<Primitive>{
        {"Line", [] { Line(-50, -50, 400, 300); }},
        {"ThickLine",
         [] {
           SetLineStyle(kSolidLine, 0, kThickWidth);
           Line(-50, 300, 400, -20);
         }},
        {"Rectangle", [] { Rectangle(-10, -10, 250, 140); }},
        {"Bar", [] { Bar(-10, -10, 500, 500); }},
        {"Bar3D", [] { Bar3D(150, 20, 230, 200, 40, true); }},
        {"Circle", [] { Circle(100, 60, 150); }},
        {"ThickArc",
         [] {
           SetLineStyle(kSolidLine, 0, kThickWidth);
           Arc(100, 60, 0, 270, 140);
         }},
        {"Ellipse", [] { Ellipse(100, 60, 0, 360, 220, 90); }},
        {"FillEllipse", [] { FillEllipse(100, 60, 220, 90); }},
        {"PieSlice", [] { PieSlice(100, 60, 30, 300, 160); }},
        {"Sector", [] { Sector(100, 60, 200, 100, 250, 120); }},
        {"DrawPoly", [] { DrawPoly(kStar); }},
        {"FillPoly", [] { FillPoly(kStar); }},
        {"FloodFill",
         [] {
           SetFillStyle(kHatchFill, 14);
           // Border colour 15 is nowhere on the striped background, so only the clip edge or the
           // screen edge can stop this fill.
           FloodFill(10, 10, 15);
         }},
        {"PutPixel",
         [] {
           // Runs from (-20, -10) to (298, 149), so it passes the left, top and right sides of the
           // viewport but not the bottom.
           for (int16_t i = -20; i < 300; i += 3) PutPixel(i, static_cast<int16_t>(i / 2), 13);
         }},
        {"PutImageCopy", [] { PutImage(-40, -30, kBlock, kCopyPut); }},
        {"PutImageXor", [] { PutImage(-40, -30, kBlock, kXorPut); }},
        {"OutText",
         [] { OutTextXY(-20, 10, "A long line of text runs past the viewport's right edge"); }},
        {"BigVerticalText",
         [] {
           SetTextStyle(kDefaultFont, kVertDir, 4);
           OutTextXY(150, 160, "UPWARDS TEXT");
         }},
        {"StrokedText",
         [] {
           SetTextStyle(kTriplexFont, kHorizDir, 4);
           OutTextXY(-30, 40, "Stroked text past the edges");
         }},
        {"ClearViewport", [] { ClearViewport(); }},
    };
  }();
  return kAll;
}

// GoogleTest finds this overload by argument lookup and prints the name in messages, rather than
// the raw bytes of the struct.
void PrintTo(const Primitive& p, std::ostream* os) { *os << p.name; }

class PrimitiveTest : public ::testing::TestWithParam<Primitive> {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
};

// Draws over a known background and compares every pixel with the earlier snapshot. Outside the
// viewport nothing may differ; inside, something must, or a shape that draws nothing would pass.
TEST_P(PrimitiveTest, LeavesEverythingOutsideTheViewportWhenClipping) {
  Stripes();
  const auto before = Snapshot();
  SetColor(15);
  // Both corners belong to the viewport: 240 columns and 200 rows, matching the inclusive test in
  // the loop below.
  SetViewport(100, 80, 339, 279, true);
  GetParam().draw();
  const auto after = Snapshot();
  int changed_inside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      const bool inside = x >= 100 && x <= 339 && y >= 80 && y <= 279;
      if (!inside) {
        // An assertion that ends the test at the first stray pixel, so one bad shape doesn't
        // report thousands of failures.
        ASSERT_EQ(after[i], before[i]) << GetParam().name << " at " << x << "," << y;
      } else {
        changed_inside += after[i] != before[i];
      }
    }
  }
  if (GetParam().name != "StrokedText" || BuiltinStrokeFontAvailable()) {
    EXPECT_GT(changed_inside, 0) << GetParam().name << " drew nothing";
  }
}

// The counterpart of the clipping test: with clipping off, the same calls must change at least one
// pixel outside the viewport. This is why each primitive's coordinates have to run past an edge.
TEST_P(PrimitiveTest, ReachesPastTheViewportWhenNotClipping) {
  // Some draw within the viewport by their nature.
  const std::string& name = GetParam().name;
  const bool confined =
      name == "ClearViewport" || (name == "StrokedText" && !BuiltinStrokeFontAvailable());
  Stripes();
  const auto before = Snapshot();
  SetColor(15);
  SetViewport(100, 80, 339, 279, false);
  GetParam().draw();
  const auto after = Snapshot();
  int changed_outside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      const bool inside = x >= 100 && x <= 339 && y >= 80 && y <= 279;
      changed_outside += !inside && after[i] != before[i];
    }
  }
  // Checks both directions: a confined primitive must change nothing outside, and each of the
  // others must change something.
  EXPECT_EQ(changed_outside > 0, !confined) << name;
}

// Primitive names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Every, PrimitiveTest, ::testing::ValuesIn(Primitives()),
                         [](const auto& info) { return info.param.name; });

class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::StartGraphics(); }
};

// Draws each shape twice in XOR mode, where the second pass must undo the first, for two
// thicknesses and two styles. A pixel that a pass flips differently the second time would show up
// as a difference from the background.
TEST_F(ShapesTest, XorTwiceRestoresEveryLineShape) {
  const std::array<Point, 4> kOpenPath = {{{10, 10}, {300, 200}, {10, 200}, {300, 10}}};
  const std::array<Point, 5> kClosed = {{{50, 50}, {400, 80}, {200, 300}, {40, 250}, {50, 50}}};
  const std::vector<std::function<void()>> shapes = {
      [] { Line(0, 0, 639, 479); }, [] { Rectangle(20, 20, 200, 100); },
      [&] { DrawPoly(kOpenPath); }, [&] { DrawPoly(kClosed); },
      [] { LineRel(100, 37); },
  };
  for (uint16_t thickness : {kNormWidth, kThickWidth}) {
    for (uint16_t style : {uint16_t{kSolidLine}, uint16_t{kDashedLine}}) {
      for (size_t s = 0; s < shapes.size(); ++s) {
        // Starts over for every combination, since the round before left XOR mode, a line style
        // and a colour set.
        gfx::testing::StartGraphics();
        Stripes();
        const auto before = Snapshot();
        SetWriteMode(kXorMode);
        SetLineStyle(style, 0, thickness);
        SetColor(11);
        MoveTo(5, 5);
        shapes[s]();
        // Without this check, a shape that draws nothing would pass the restore check.
        EXPECT_NE(Snapshot(), before) << "shape " << s;
        // LineRel starts at the current position and moves it, here from (5, 5) to (105, 42). Both
        // passes must start at the same point or they wouldn't overlap.
        MoveTo(5, 5);
        shapes[s]();
        EXPECT_EQ(Snapshot(), before) << "shape " << s << " thickness " << thickness;
      }
    }
  }
}

// Two sides meet at each corner. If both drew it, XOR would give 9 ^ 9 = 0 and leave a hole.
TEST_F(ShapesTest, RectangleCornersFlipOnceInXor) {
  SetWriteMode(kXorMode);
  SetColor(9);
  Rectangle(10, 10, 20, 20);
  EXPECT_EQ(At(10, 10), 9);
  EXPECT_EQ(At(20, 20), 9);
}

TEST_F(ShapesTest, LineStylesRepeatTheirSixteenBits) {
  const struct {
    uint16_t style, user;
  } kCases[] = {{kDottedLine, 0}, {kCenterLine, 0}, {kDashedLine, 0}, {kUserBitLine, 0xA5F0}};
  for (const auto& c : kCases) {
    ClearDevice();
    SetLineStyle(c.style, c.user, kNormWidth);
    // Reads the pattern back from the library, so the expected pixels follow the current style,
    // built in or user.
    const uint16_t pattern = GetLineSettings().pattern;
    SetColor(15);
    Line(3, 7, 200, 7);
    for (int i = 0; i <= 197; ++i) {
      // The top bit comes first: pixel 0 takes bit 15, pixel 15 takes bit 0 and pixel 16 takes bit
      // 15 again. With 0xA5F0 the line starts on, off, on, off.
      const bool on = ((pattern >> (15 - i % 16)) & 1) != 0;
      ASSERT_EQ(At(3 + i, 7), on ? 15 : 0) << "style " << c.style << " pixel " << i;
    }
  }
  SetLineStyle(kUserBitLine, 0x1234, kNormWidth);
  EXPECT_EQ(GetLineSettings().pattern, 0x1234);
}

// Lines that start or end far off the screen must show the same dashes as if every pixel had been
// walked. A clipped line that restarted its pattern at the screen edge would fail unless the
// skipped length were a multiple of 16.
TEST_F(ShapesTest, StylesKeepTheirPhaseFromEndsFarOffTheScreen) {
  const struct {
    int16_t x1, y1, x2, y2;
  } kCases[] = {{-30000, 7, 200, 7},
                {200, 7, -30001, 7},
                {-30000, -30000, 470, 470},
                {32767, 100, -32768, 101}};
  for (uint16_t thickness : {kNormWidth, kThickWidth}) {
    for (const auto& c : kCases) {
      ClearDevice();
      SetLineStyle(kUserBitLine, 0xE4B1, thickness);
      SetColor(15);
      Line(c.x1, c.y1, c.x2, c.y2);
      // The walk's k-th pixel takes bit k mod 16 of the pattern, wherever it shows.
      std::vector<uint8_t> expected(640 * 480, 0);
      int64_t k = 0;
      // The differences are computed as int, so the last case's 65535 columns don't overflow. A
      // tie, as on the diagonal, counts as x-major.
      const bool x_major = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
      gfx::detail::WalkLine(c.x1, c.y1, c.x2, c.y2, [&](int x, int y) {
        // The counter must advance for every walked pixel, including those that are off or outside
        // the screen; otherwise the phase would shift.
        const bool on = ((0xE4B1 >> (15 - (k++ & 15))) & 1) != 0;
        for (int d = thickness == kThickWidth ? -1 : 0;
             on && d <= (thickness == kThickWidth ? 1 : 0); ++d) {
          // Thickness adds a pixel on each side across the main direction: above and below for
          // flat lines, left and right for steep ones.
          const int px = x_major ? x : x + d, py = x_major ? y + d : y;
          if (px >= 0 && px < 640 && py >= 0 && py < 480) expected[py * 640 + px] = 15;
        }
      });
      EXPECT_EQ(Snapshot(), expected) << c.x1 << "," << c.y1 << " thickness " << thickness;
    }
  }
}

TEST_F(ShapesTest, ADepthBeyondSixteenBitsIsBoundedAsACoordinate) {
  // At this ratio a depth of 100 would rise 100 * 65535 = 6553500 rows, far beyond a 16-bit
  // coordinate.
  SetAspectRatio(65535, 1);
  Bar3D(100, 100, 200, 200, 100, false);
  // The right edge of the depth runs to (300, 200 - 32767), not billions of rows up.
  std::vector<std::pair<int, int>> edge;
  gfx::detail::WalkLine(200, 200, 300, 200 - 32767, [&](int x, int y) {
    if (y >= 0) edge.emplace_back(x, y);
  });
  // Rows 200 down to 0 make 201 pixels. The line moves 100 columns in 32767 rows, about one in
  // 328, so it has shifted by one column, to 201, when it reaches row 0.
  ASSERT_EQ(edge.size(), 201u);
  EXPECT_EQ(edge.back(), std::make_pair(201, 0)) << "the bounded slope shows at the top";
  for (const auto& [x, y] : edge) EXPECT_EQ(At(x, y), 15) << x << "," << y;
  // Black here shows that the edge really leans; a vertical one would have lit column 200.
  EXPECT_EQ(At(200, 0), 0);
}

TEST_F(ShapesTest, ThickLinesAreThreePixelsAcross) {
  SetLineStyle(kSolidLine, 0, kThickWidth);
  Line(10, 50, 100, 50);
  Line(200, 10, 200, 100);
  EXPECT_EQ(At(50, 49), 15);
  EXPECT_EQ(At(50, 51), 15);
  EXPECT_EQ(At(50, 52), 0);
  EXPECT_EQ(At(199, 50), 15);
  EXPECT_EQ(At(201, 50), 15);
  EXPECT_EQ(At(202, 50), 0);
}

TEST_F(ShapesTest, BadLineSettingsAreRefused) {
  SetLineStyle(7, 0, kNormWidth);
  EXPECT_EQ(GraphResult(), kGrError);
  SetLineStyle(kDottedLine, 0, 2);
  EXPECT_EQ(GraphResult(), kGrError);
  // The second call had a valid style but a bad thickness, and still the solid style stands: a
  // refused call stores no part of its settings.
  EXPECT_EQ(GetLineSettings().style, kSolidLine);
}

// The rows and columns a shape covers.
struct Extent {
  // Starts inside out, so the first matching pixel sets all four bounds. If nothing matches, x1
  // stays below x0.
  int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
};
Extent Covered(uint8_t colour) {
  Extent e;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (At(x, y) != colour) continue;
      e = {std::min(e.x0, x), std::min(e.y0, y), std::max(e.x1, x), std::max(e.y1, y)};
    }
  }
  return e;
}

// The horizontal radius stays 100 in each mode while the vertical one is scaled by the aspect
// ratio. Bounds are inclusive, so a difference of 200 means 201 columns.
TEST_F(ShapesTest, CirclesHonourTheModesAspectRatio) {
  const struct {
    int16_t mode;
    int rows;  // a circle of radius 100 is 2 * rows + 1 high
  } kModes[] = {{kVgaHi, 100}, {kVgaMed, 73}, {kVgaLo, 42}};
  for (const auto& m : kModes) {
    int16_t driver = kVgaDriver, mode = m.mode;
    InitGraph(driver, mode, "");
    ASSERT_EQ(driver, kVgaDriver);
    Circle(300, 150, 100);
    const Extent e = Covered(15);
    EXPECT_EQ(e.x1 - e.x0, 200) << "mode " << m.mode;
    EXPECT_EQ(e.y1 - e.y0, 2 * m.rows) << "mode " << m.mode;
    EXPECT_EQ(e.x0 + e.x1, 600);  // symmetric about the centre
    EXPECT_EQ(e.y0 + e.y1, 300);
  }
  // A ratio of one half turns radius 100 into 50 rows each way, so the extent is 100.
  SetAspectRatio(10000, 20000);
  ClearDevice();
  Circle(300, 100, 100);
  EXPECT_EQ(Covered(15).y1 - Covered(15).y0, 100);
}

// The viewport is offset from the screen origin, and both the reported ends and GetPixel are
// relative to it, so they can be compared directly. The angles include an arc that passes through
// 0 (300 to 30), one of no sweep and a full circle.
TEST_F(ShapesTest, ArcCoordsAreTheDrawnEnds) {
  SetViewport(50, 40, 600, 400, true);
  const struct {
    int16_t start, end;
  } kArcs[] = {{0, 90}, {45, 200}, {300, 30}, {90, 90}, {0, 360}};
  for (const auto& a : kArcs) {
    ClearDevice();
    SetColor(10);
    Arc(200, 150, a.start, a.end, 90);
    const ArcCoords c = GetArcCoords();
    EXPECT_EQ(c.x, 200);
    EXPECT_EQ(c.y, 150);
    EXPECT_EQ(GetPixel(c.xstart, c.ystart), 10) << a.start;
    EXPECT_EQ(GetPixel(c.xend, c.yend), 10) << a.end;
  }
  // Angle 0 points right, giving 200 + 120 = 320, and 90 points up, giving 150 - 50 = 100.
  Ellipse(200, 150, 0, 90, 120, 50);
  EXPECT_EQ(GetArcCoords().xstart, 320);
  EXPECT_EQ(GetArcCoords().ystart, 150);
  EXPECT_EQ(GetArcCoords().xend, 200);
  EXPECT_EQ(GetArcCoords().yend, 100);
}

TEST_F(ShapesTest, PieSliceIsClosedAndFilled) {
  SetFillStyle(kSolidFill, 4);
  SetColor(14);
  PieSlice(320, 240, 0, 90, 100);
  // This point lies 30 right and 30 up of the centre: 45 degrees, about 42 pixels out. The next
  // one mirrors it to 135 degrees, beyond the slice.
  EXPECT_EQ(At(350, 210), 4);   // inside the wedge
  EXPECT_EQ(At(290, 210), 0);   // outside it
  EXPECT_EQ(At(320, 240), 14);  // the centre, on the outline
  // Flood-filling the outside never gets in: the outline is closed.
  SetFillStyle(kSolidFill, 2);
  FloodFill(0, 0, 14);
  EXPECT_EQ(At(350, 210), 4);
  EXPECT_EQ(At(290, 210), 2);
}

TEST_F(ShapesTest, FloodFillFillsTheRegionAndStopsAtTheBorder) {
  SetColor(12);
  Circle(320, 240, 100);
  SetFillStyle(kSolidFill, 3);
  FloodFill(320, 240, 12);
  EXPECT_EQ(At(320, 240), 3);
  // The circle's top is row 240 - 100 = 140, so these three checks step from the last filled row,
  // over the outline, to untouched black.
  EXPECT_EQ(At(320, 141), 3);
  EXPECT_EQ(At(320, 140), 12);
  EXPECT_EQ(At(320, 139), 0);
  EXPECT_EQ(At(0, 0), 0);
  // A fill in the border's own colour ends too.
  SetFillStyle(kSolidFill, 12);
  FloodFill(0, 0, 12);
  // The fill reached the far corner around the circle, while the inside, behind the outline, kept
  // colour 3.
  EXPECT_EQ(At(639, 479), 12);
  EXPECT_EQ(At(320, 240), 3);
}

TEST_F(ShapesTest, FillPolyFillsConcaveAndCrossedOutlines) {
  // The first point isn't repeated at the end, so FillPoly has to close the outline itself.
  const std::array<Point, 8> kU = {{{100, 100},
                                    {140, 100},
                                    {140, 160},
                                    {160, 160},
                                    {160, 100},
                                    {200, 100},
                                    {200, 200},
                                    {100, 200}}};
  SetFillStyle(kSolidFill, 5);
  SetColor(15);
  FillPoly(kU);
  EXPECT_EQ(At(120, 150), 5);
  EXPECT_EQ(At(150, 130), 0);  // the notch
  EXPECT_EQ(At(150, 180), 5);
  // The diagonals cross at (350, 150), leaving a wing on the left and one on the right; (350, 110)
  // lies above the crossing, in neither.
  const std::array<Point, 4> kBowTie = {{{300, 100}, {400, 200}, {400, 100}, {300, 200}}};
  FillPoly(kBowTie);
  EXPECT_EQ(At(310, 150), 5);
  EXPECT_EQ(At(390, 150), 5);
  EXPECT_EQ(At(350, 110), 0);  // between the wings
}

TEST_F(ShapesTest, UserFillPatternTilesFromTheScreen) {
  const std::array<uint8_t, 8> kChecks = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  SetFillPattern(kChecks, 6);
  EXPECT_EQ(GetFillSettings().pattern, kUserFill);
  EXPECT_EQ(GetFillPattern(), kChecks);
  Bar(10, 10, 30, 30);
  // Row 16 uses the first byte, 0xAA, whose top bit is set: column 16 is on and 17 off. Row 17
  // uses 0x55, which swaps them.
  EXPECT_EQ(At(16, 16), 6);
  EXPECT_EQ(At(17, 16), 0);
  EXPECT_EQ(At(17, 17), 6);
  // The user pattern can be chosen only through SetFillPattern, which supplies the bits; naming it
  // as a style is an error.
  SetFillStyle(kUserFill, 3);
  EXPECT_EQ(GraphResult(), kGrError);
}

TEST_F(ShapesTest, ImagesAreRelativeToTheViewport) {
  SetFillStyle(kSolidFill, 9);
  Bar(200, 200, 209, 209);
  SetViewport(200, 200, 400, 400, true);
  std::vector<uint8_t> block(ImageSize(0, 0, 9, 9));
  GetImage(0, 0, 9, 9, block);
  SetViewport(0, 0, 639, 479, true);
  // Wipes the source square, so any colour 9 found below must come from PutImage.
  ClearDevice();
  SetViewport(50, 60, 100, 100, true);
  // Lands at screen (95, 95) and would reach (104, 104), but the viewport ends at (100, 100), so
  // only 6 by 6 pixels remain.
  PutImage(45, 35, block, kCopyPut);  // cut by the viewport's right and bottom edges
  SetViewport(0, 0, 639, 479, true);
  EXPECT_EQ(At(95, 95), 9);
  EXPECT_EQ(At(100, 100), 9);
  EXPECT_EQ(At(101, 100), 0);
  EXPECT_EQ(At(100, 101), 0);
}

}  // namespace
