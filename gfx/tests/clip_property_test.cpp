// Clipping changes which pixels are drawn, never which pixels a shape has: any
// line, arc or polygon drawn through a small viewport with clipping on leaves
// exactly the pixels it leaves when drawn on the whole screen, cut to the
// viewport, and nothing outside it. The line styles keep their phase and the
// fill patterns their place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"

namespace {
using namespace gfx;

std::vector<uint8_t> Snapshot() {
  auto s = gfx::testing::Screen();
  return {s.begin(), s.end()};
}

// A background that shows XOR drawing: stripes of several colours.
void Background() {
  SetViewport(0, 0, 639, 479, true);
  for (int16_t y = 0; y < 480; y += 8) {
    SetFillStyle(kSolidFill, static_cast<uint16_t>(1 + (y / 8) % 6));
    Bar(0, y, 639, static_cast<int16_t>(y + 7));
  }
}

int Any(int lo, int hi) { return lo + std::rand() % (hi - lo + 1); }
// Mostly near the screen; now and then anywhere in 16 bits that stays in them
// when taken relative to a viewport's corner.
bool Far() { return Any(0, 5) == 0; }
int16_t X() { return static_cast<int16_t>(Far() ? Any(-32000, 32767) : Any(-60, 700)); }
int16_t Y() { return static_cast<int16_t>(Far() ? Any(-32000, 32767) : Any(-60, 540)); }
uint16_t R() { return static_cast<uint16_t>(Far() ? Any(0, 65535) : Any(0, 400)); }
int16_t Angle() { return static_cast<int16_t>(Any(-400, 760)); }

// One random shape, drawn relative to an origin (the viewport's corner).
using Shape = std::function<void(int16_t ox, int16_t oy)>;

Shape RandomShape(std::string& what) {
  const int kind = Any(0, 11);
  const int16_t x1 = X(), y1 = Y(), x2 = X(), y2 = Y();
  const uint16_t r = R(), r2 = R();
  const int16_t a = Angle(), b = Angle();
  std::vector<Point> poly(static_cast<size_t>(Any(1, 12)));
  for (Point& p : poly) p = {X(), Y()};
  auto at = [](int16_t v, int16_t o) { return static_cast<int16_t>(v - o); };
  auto moved = [poly, at](int16_t ox, int16_t oy) {
    std::vector<Point> p = poly;
    for (Point& v : p) v = {at(v.x, ox), at(v.y, oy)};
    return p;
  };
  const char* names[] = {"Line",    "Rectangle",   "DrawPoly", "FillPoly", "Circle", "Arc",
                         "Ellipse", "FillEllipse", "PieSlice", "Sector",   "Bar3D",  "Bar"};
  what = names[kind];
  switch (kind) {
    case 0:
      return [=](int16_t ox, int16_t oy) { Line(at(x1, ox), at(y1, oy), at(x2, ox), at(y2, oy)); };
    case 1:
      return [=](int16_t ox, int16_t oy) {
        Rectangle(at(x1, ox), at(y1, oy), at(x2, ox), at(y2, oy));
      };
    case 2:
      return [=](int16_t ox, int16_t oy) { DrawPoly(moved(ox, oy)); };
    case 3:
      return [=](int16_t ox, int16_t oy) { FillPoly(moved(ox, oy)); };
    case 4:
      return [=](int16_t ox, int16_t oy) { Circle(at(x1, ox), at(y1, oy), r); };
    case 5:
      return [=](int16_t ox, int16_t oy) { Arc(at(x1, ox), at(y1, oy), a, b, r); };
    case 6:
      return [=](int16_t ox, int16_t oy) { Ellipse(at(x1, ox), at(y1, oy), a, b, r, r2); };
    case 7:
      return [=](int16_t ox, int16_t oy) { FillEllipse(at(x1, ox), at(y1, oy), r, r2); };
    case 8:
      return [=](int16_t ox, int16_t oy) { PieSlice(at(x1, ox), at(y1, oy), a, b, r); };
    case 9:
      return [=](int16_t ox, int16_t oy) { Sector(at(x1, ox), at(y1, oy), a, b, r, r2); };
    case 10:
      return [=](int16_t ox, int16_t oy) {
        Bar3D(at(x1, ox), at(y1, oy), at(x2, ox), at(y2, oy), static_cast<int16_t>(r / 4),
              r % 2 == 0);
      };
    default:
      return [=](int16_t ox, int16_t oy) { Bar(at(x1, ox), at(y1, oy), at(x2, ox), at(y2, oy)); };
  }
}

TEST(ClipProperty, AClippedShapeIsTheWholeShapeCutToTheViewport) {
  gfx::testing::StartGraphics();
  std::srand(28);
  constexpr uint16_t kStyles[] = {kSolidLine, kDottedLine, kCenterLine, kDashedLine, kUserBitLine};
  int differing = 0;
  for (int n = 0; n < 3000 && differing == 0; ++n) {
    std::string what;
    const Shape shape = RandomShape(what);
    const uint16_t style = kStyles[Any(0, 4)];
    const auto user = static_cast<uint16_t>(std::rand());
    const uint16_t thickness = Any(0, 3) == 0 ? kThickWidth : kNormWidth;
    const bool xor_mode = Any(0, 3) == 0;
    const auto fill = static_cast<uint16_t>(Any(0, 11));
    const auto colour = static_cast<uint16_t>(Any(1, 15));
    auto settings = [&] {
      SetLineStyle(style, user, thickness);
      SetWriteMode(xor_mode ? kXorMode : kCopyMode);
      SetFillStyle(fill, static_cast<uint16_t>(15 - colour));
      SetColor(colour);
      SetAspectRatio(10000, static_cast<uint16_t>(10000 + (n % 7) * 900));
    };
    // Drawn on the whole screen, then through the viewport.
    Background();
    const std::vector<uint8_t> background = Snapshot();
    settings();
    shape(0, 0);
    const std::vector<uint8_t> whole = Snapshot();

    const int16_t vx0 = static_cast<int16_t>(Any(0, 600)), vy0 = static_cast<int16_t>(Any(0, 440));
    const int16_t vx1 = static_cast<int16_t>(Any(vx0, 639)),
                  vy1 = static_cast<int16_t>(Any(vy0, 479));
    Background();
    SetViewport(vx0, vy0, vx1, vy1, true);
    settings();
    shape(vx0, vy0);
    const std::vector<uint8_t> clipped = Snapshot();
    for (int y = 0; y < 480 && differing == 0; ++y) {
      for (int x = 0; x < 640; ++x) {
        const size_t i = static_cast<size_t>(y) * 640 + x;
        const bool inside = x >= vx0 && x <= vx1 && y >= vy0 && y <= vy1;
        if (clipped[i] != (inside ? whole[i] : background[i])) {
          ADD_FAILURE() << "case " << n << ": " << what << " in viewport " << vx0 << "," << vy0
                        << ".." << vx1 << "," << vy1 << " differs first at " << x << "," << y
                        << (inside ? " inside" : " outside");
          ++differing;
          break;
        }
      }
    }
  }
}

// A thick line's widened pixels reach one past the line: a line one pixel
// beyond the viewport still draws its near side inside, one two pixels beyond
// draws nothing. Each side, thin and thick.
TEST(ClipProperty, ThickLinesJustBeyondTheViewportDrawTheirNearSide) {
  gfx::testing::StartGraphics();
  constexpr int16_t kX0 = 200, kY0 = 150, kX1 = 400, kY1 = 300;
  struct Case {
    int16_t x1, y1, x2, y2;
    uint16_t thickness;
    int inside;  // pixels drawn inside the viewport
  };
  const Case cases[] = {
      {150, kY1 + 1, 450, kY1 + 1, kThickWidth, kX1 - kX0 + 1},
      {150, kY0 - 1, 450, kY0 - 1, kThickWidth, kX1 - kX0 + 1},
      {kX1 + 1, 100, kX1 + 1, 350, kThickWidth, kY1 - kY0 + 1},
      {kX0 - 1, 100, kX0 - 1, 350, kThickWidth, kY1 - kY0 + 1},
      {150, kY1 + 2, 450, kY1 + 2, kThickWidth, 0},
      {kX0 - 2, 100, kX0 - 2, 350, kThickWidth, 0},
      {150, kY1 + 1, 450, kY1 + 1, kNormWidth, 0},
      {kX0 - 1, 100, kX0 - 1, 350, kNormWidth, 0},
  };
  for (const Case& c : cases) {
    ClearViewport();
    SetViewport(0, 0, 639, 479, true);
    ClearViewport();
    SetViewport(kX0, kY0, kX1, kY1, true);
    SetLineStyle(kSolidLine, 0, c.thickness);
    SetColor(14);
    Line(static_cast<int16_t>(c.x1 - kX0), static_cast<int16_t>(c.y1 - kY0),
         static_cast<int16_t>(c.x2 - kX0), static_cast<int16_t>(c.y2 - kY0));
    const std::vector<uint8_t> screen = Snapshot();
    int inside = 0;
    for (size_t i = 0; i < screen.size(); ++i) inside += screen[i] == 14 ? 1 : 0;
    EXPECT_EQ(inside, c.inside) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                << " thickness " << c.thickness;
  }
  SetLineStyle(kSolidLine, 0, kNormWidth);
}

}  // namespace
