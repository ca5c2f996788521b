// The pure rasterisers: lines, ellipse rings and arcs, polygon spans and flood
// regions, walked without a screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/raster/ellipse_raster.h"
#include "graphics/raster/ellipse_ring_view.h"
#include "graphics/raster/flood_rows.h"
#include "graphics/raster/flood_spans.h"
#include "graphics/raster/line_raster.h"
#include "graphics/raster/polygon_spans.h"

namespace {
using gfx::detail::RingPoint;
using Pixel = std::pair<int, int>;

std::vector<Pixel> LinePixels(int x1, int y1, int x2, int y2) {
  std::vector<Pixel> p;
  gfx::detail::WalkLine(x1, y1, x2, y2, [&](int x, int y) { p.emplace_back(x, y); });
  return p;
}

bool Neighbours(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1 && (ax != bx || ay != by);
}

struct LineCase {
  int x1, y1, x2, y2;
};

class LineRasterTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRasterTest, BothEndsConnectedAndTheSameFromEitherEnd) {
  const LineCase& c = GetParam();
  const auto forward = LinePixels(c.x1, c.y1, c.x2, c.y2);
  ASSERT_FALSE(forward.empty());
  EXPECT_EQ(forward.front(), Pixel(c.x1, c.y1));
  EXPECT_EQ(forward.back(), Pixel(c.x2, c.y2));
  for (size_t i = 1; i < forward.size(); ++i) {
    ASSERT_TRUE(Neighbours(forward[i - 1].first, forward[i - 1].second, forward[i].first,
                           forward[i].second))
        << "step " << i;
  }
  const int major = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
  EXPECT_EQ(forward.size(), static_cast<size_t>(major + 1));
  auto backward = LinePixels(c.x2, c.y2, c.x1, c.y1);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineRasterTest,
                         ::testing::Values(LineCase{0, 0, 0, 0}, LineCase{0, 0, 10, 0},
                                           LineCase{0, 0, 0, -10}, LineCase{0, 0, 7, 7},
                                           LineCase{0, 0, 10, 3}, LineCase{3, 10, 0, 0},
                                           LineCase{-5, 2, 9, -4}, LineCase{0, 0, 2, 1},
                                           LineCase{0, 0, 1, 2}, LineCase{5, 5, -6, 6},
                                           LineCase{-32768, -32768, 32767, 32767},
                                           LineCase{-32768, 100, 32767, -200}));

struct Indexed {
  int x, y;
  int64_t k;
  bool operator==(const Indexed&) const = default;
};

std::vector<Indexed> ClippedLine(int x1, int y1, int x2, int y2, int bx0, int by0, int bx1,
                                 int by1) {
  std::vector<Indexed> p;
  gfx::detail::WalkLineIn(x1, y1, x2, y2, bx0, by0, bx1, by1, [&](int32_t x, int32_t y, int64_t k) {
    p.push_back({x, y, k});
  });
  return p;
}

// The whole walk, numbered, then cut to the box: what the clipped walk must give.
std::vector<Indexed> MaskedLine(int x1, int y1, int x2, int y2, int bx0, int by0, int bx1,
                                int by1) {
  std::vector<Indexed> p;
  int64_t k = 0;
  gfx::detail::WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (x >= bx0 && x <= bx1 && y >= by0 && y <= by1) p.push_back({x, y, k});
    ++k;
  });
  return p;
}

TEST(WalkLineIn, GivesExactlyTheWalksPixelsInTheBoxWithTheirPlaces) {
  std::srand(28);
  auto any = [](int span) { return std::rand() % (2 * span + 1) - span; };
  const int spans[] = {3, 40, 700, 5000};
  for (int n = 0; n < 40000; ++n) {
    const int span = spans[n % 4];
    const int x1 = any(span), y1 = any(span), x2 = any(span), y2 = any(span);
    int bx0 = any(60), by0 = any(60);
    const int bx1 = bx0 + std::rand() % 90 - 5, by1 = by0 + std::rand() % 90 - 5;
    const auto clipped = ClippedLine(x1, y1, x2, y2, bx0, by0, bx1, by1);
    ASSERT_EQ(clipped, MaskedLine(x1, y1, x2, y2, bx0, by0, bx1, by1))
        << x1 << "," << y1 << " to " << x2 << "," << y2 << " in " << bx0 << "," << by0 << ".."
        << bx1 << "," << by1;
  }
}

TEST(WalkLineIn, FarEndsVisitOnlyWhatShows) {
  struct Case {
    int x1, y1, x2, y2;
    size_t shown;
  };
  const Case cases[] = {
      {INT32_MIN, 30000, INT32_MAX, 30000, 0},            // a row far below the box
      {INT32_MIN, 5, INT32_MAX, 5, 640},                  // a row through it
      {320, INT32_MIN, 320, INT32_MAX, 480},              // a column through it
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 480},  // the diagonal
      {-1000000, 478, 1000000, 480, 640},  // nearly flat: its middle third on the last row
      {0, 0, 0, 0, 1},
      {640, 0, 640, 479, 0},
  };
  for (const Case& c : cases) {
    size_t visits = 0;
    gfx::detail::WalkLineIn(c.x1, c.y1, c.x2, c.y2, 0, 0, 639, 479,
                            [&](int32_t x, int32_t y, int64_t) {
                              EXPECT_TRUE(x >= 0 && x <= 639 && y >= 0 && y <= 479);
                              ++visits;
                            });
    EXPECT_EQ(visits, c.shown) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
  EXPECT_TRUE(ClippedLine(0, 0, 10, 10, 5, 5, 4, 9).empty()) << "an empty box";
}

// The walk for pixels that are only set gives WalkLine's pixels, each once, for
// every line between two points of a 33 x 33 square and for long ones.
TEST(LineRaster, TheSetWalkGivesWalkLinesPixels) {
  auto check = [](int x1, int y1, int x2, int y2) {
    auto want = LinePixels(x1, y1, x2, y2);
    std::vector<Pixel> got;
    gfx::detail::WalkLineSet(x1, y1, x2, y2, [&](int x, int y) { got.emplace_back(x, y); });
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << x1 << "," << y1 << " to " << x2 << "," << y2;
  };
  for (int x2 = -16; x2 <= 16; ++x2) {
    for (int y2 = -16; y2 <= 16; ++y2) check(0, 0, x2, y2);
  }
  for (const LineCase& c : {LineCase{-300, 7, 639, 479}, LineCase{639, 0, 0, 479},
                            LineCase{5, 470, 9, -3}, LineCase{600, 1, 2, 2}}) {
    check(c.x1, c.y1, c.x2, c.y2);
  }
}

// The pointer walk that stores a line's pixels sets exactly WalkLine's pixels on
// a page, of either pixel width, for every line between two points of a 33 x 33
// square and for long ones across a 640 x 480 page, and nothing else.
template <class PixelWord>
void CheckStoredLines() {
  auto check = [](int w, int h, int x1, int y1, int x2, int y2) {
    std::vector<PixelWord> page(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    gfx::detail::StoreLine(page.data(), w, x1, y1, x2, y2, PixelWord{7});
    std::set<Pixel> want;
    for (const Pixel& p : LinePixels(x1, y1, x2, y2)) want.insert(p);
    std::set<Pixel> got;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const PixelWord v =
            page[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        if (v != 0) {
          EXPECT_EQ(v, PixelWord{7});
          got.emplace(x, y);
        }
      }
    }
    ASSERT_EQ(got, want) << x1 << "," << y1 << " to " << x2 << "," << y2;
  };
  for (int x2 = 0; x2 <= 32; ++x2) {
    for (int y2 = 0; y2 <= 32; ++y2) {
      check(33, 33, 16, 16, x2, y2);
      check(33, 33, x2, y2, 0, 32);
    }
  }
  for (const LineCase& c : {LineCase{0, 7, 639, 479}, LineCase{639, 0, 0, 479},
                            LineCase{5, 470, 9, 0}, LineCase{600, 1, 2, 2}}) {
    check(640, 480, c.x1, c.y1, c.x2, c.y2);
  }
}

TEST(LineRaster, StoringALineSetsWalkLinesPixels) {
  CheckStoredLines<uint8_t>();
  CheckStoredLines<uint32_t>();
}

// A line that runs more across than down, stored a row's run at a time, sets
// StoreLine's pixels: every such line from the centre of a square and from a
// corner, and long ones across a 640 x 480 page, each run within one row.
template <class PixelWord>
void CheckStoredRuns() {
  auto check = [](int w, int h, int x1, int y1, int x2, int y2) {
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) return;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<PixelWord> want(size, 0), got(size, 0);
    gfx::detail::StoreLine(want.data(), w, x1, y1, x2, y2, PixelWord{7});
    gfx::detail::StoreLineRuns(got.data(), w, x1, y1, x2, y2, [&](PixelWord* p, size_t n) {
      const auto at = static_cast<size_t>(p - got.data());
      ASSERT_GE(n, 1u);
      ASSERT_EQ(at / static_cast<size_t>(w), (at + n - 1) / static_cast<size_t>(w));
      std::fill_n(p, n, PixelWord{7});
    });
    ASSERT_EQ(got, want) << x1 << "," << y1 << " to " << x2 << "," << y2;
  };
  for (int x2 = 0; x2 <= 32; ++x2) {
    for (int y2 = 0; y2 <= 32; ++y2) {
      check(33, 33, 16, 16, x2, y2);
      check(33, 33, x2, y2, 0, 32);
    }
  }
  for (const LineCase& c :
       {LineCase{0, 7, 639, 479}, LineCase{639, 0, 0, 479}, LineCase{600, 1, 2, 2},
        LineCase{0, 479, 639, 0}, LineCase{3, 200, 636, 201}, LineCase{639, 5, 0, 5}}) {
    check(640, 480, c.x1, c.y1, c.x2, c.y2);
  }
}

TEST(LineRaster, StoringALineInRunsSetsStoreLinesPixels) {
  CheckStoredRuns<uint8_t>();
  CheckStoredRuns<uint32_t>();
}

// The pointer walk of a line cut to a box stores exactly the clipped walk's
// pixels, on a page of either width that holds the box and a margin round it
// that must stay clear: random lines short and long, ends far outside in 32
// bits, boxes of every shape down to empty.
template <class PixelWord>
void CheckStoredClippedLines() {
  constexpr int kMargin = 3, kW = 64, kH = 48;
  std::mt19937 rng(41);
  // A coordinate within span of c, kept in 32 bits.
  auto any = [&](int64_t span, int64_t c) {
    const int64_t v = c + static_cast<int64_t>(rng() % static_cast<uint64_t>(2 * span + 1)) - span;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const int64_t spans[] = {4, 70, 3000, int64_t{1} << 20, INT32_MAX};
  std::vector<PixelWord> page(static_cast<size_t>(kW + 2 * kMargin) * (kH + 2 * kMargin));
  const int stride = kW + 2 * kMargin;
  for (int n = 0; n < 20000; ++n) {
    const int64_t span = spans[n % 5];
    const int32_t x1 = any(span, 32), y1 = any(span, 24), x2 = any(span, 32), y2 = any(span, 24);
    const int32_t bx0 = static_cast<int32_t>(rng() % kW), by0 = static_cast<int32_t>(rng() % kH);
    const int32_t bx1 = std::min<int32_t>(kW - 1, bx0 + static_cast<int32_t>(rng() % kW) - 2);
    const int32_t by1 = std::min<int32_t>(kH - 1, by0 + static_cast<int32_t>(rng() % kH) - 2);
    std::fill(page.begin(), page.end(), PixelWord{0});
    PixelWord* origin = page.data() + kMargin * stride + kMargin;
    gfx::detail::StoreLineIn(origin, stride, x1, y1, x2, y2, bx0, by0, bx1, by1, PixelWord{9});
    std::vector<PixelWord> want(page.size(), PixelWord{0});
    gfx::detail::WalkLineIn(x1, y1, x2, y2, bx0, by0, bx1, by1, [&](int32_t x, int32_t y, int64_t) {
      want[static_cast<size_t>((y + kMargin) * stride + x + kMargin)] = PixelWord{9};
    });
    ASSERT_EQ(page, want) << x1 << "," << y1 << " to " << x2 << "," << y2 << " in " << bx0 << ","
                          << by0 << ".." << bx1 << "," << by1;
  }
}

TEST(LineRaster, StoringAClippedLineSetsTheClippedWalksPixels) {
  CheckStoredClippedLines<uint8_t>();
  CheckStoredClippedLines<uint32_t>();
}

// The quadrant walk as a closed form per point, as it was before the running
// sums: the walk must take every step the same way.
std::vector<Pixel> ClosedFormQuadrant(int32_t a, int32_t b) {
  std::vector<Pixel> q;
  const gfx::detail::WideTerm a2 = gfx::detail::WideTerm{a} * a, b2 = gfx::detail::WideTerm{b} * b;
  int32_t x = 0, y = b;
  while (b2 * 2 * (x + 1) < a2 * (2 * y - 1)) {
    q.emplace_back(x, y);
    const auto mid = 4 * b2 * (x + 1) * (x + 1) + a2 * (2 * y - 1) * (2 * y - 1) - 4 * a2 * b2;
    ++x;
    if (mid >= 0) --y;
  }
  while (y >= 0) {
    q.emplace_back(x, y);
    if (y == 0) break;
    const auto mid = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    --y;
    if (mid < 0) ++x;
  }
  while (q.back().first < a) q.emplace_back(q.back().first + 1, 0);
  return q;
}

TEST(EllipseRaster, TheQuadrantWalkStepsAsTheClosedForm) {
  std::vector<std::pair<int32_t, int32_t>> radii;
  for (int32_t a = 1; a <= 40; ++a) {
    for (int32_t b = 1; b <= 40; ++b) radii.emplace_back(a, b);
  }
  for (int32_t r : {100, 333, 1000, 16383, 16384, 40000, 65535}) {
    radii.emplace_back(r, r);
    radii.emplace_back(r, 7);
    radii.emplace_back(3, r);
  }
  for (const auto& [a, b] : radii) {
    const auto want = ClosedFormQuadrant(a, b);
    std::vector<Pixel> narrow, wide;
    auto into = [](std::vector<Pixel>& v) {
      return [&v](int32_t x, int32_t y) { v.emplace_back(x, y); };
    };
    gfx::detail::WalkQuadrant<gfx::detail::WideTerm>(a, b, into(wide));
    ASSERT_EQ(wide, want) << a << " x " << b;
    if (a < gfx::detail::kNarrowRadius && b < gfx::detail::kNarrowRadius) {
      gfx::detail::WalkQuadrant<int64_t>(a, b, into(narrow));
      ASSERT_EQ(narrow, want) << a << " x " << b << " in 64 bits";
    }
  }
}

struct Radii {
  int a, b;
};

class EllipseRingTest : public ::testing::TestWithParam<Radii> {};

TEST_P(EllipseRingTest, ClosedSymmetricAndOnTheCurve) {
  const auto [a, b] = GetParam();
  const auto ring = gfx::detail::EllipseRing(a, b);
  ASSERT_FALSE(ring.empty());
  EXPECT_EQ(ring.front().dx, a);
  EXPECT_EQ(ring.front().dy, 0);
  std::set<Pixel> points;
  for (size_t i = 0; i < ring.size(); ++i) {
    const RingPoint& p = ring[i];
    const RingPoint& q = ring[(i + 1) % ring.size()];
    EXPECT_TRUE(points.insert({p.dx, p.dy}).second) << "repeated " << p.dx << "," << p.dy;
    // A ring one pixel wide (radius 1) runs up its column once, so only wider
    // ones are walked as a loop.
    if (std::min(a, b) >= 2) {
      EXPECT_TRUE(Neighbours(p.dx, p.dy, q.dx, q.dy)) << i << ": " << p.dx << "," << p.dy;
    }
    // Within a pixel of the true curve.
    const double da = static_cast<double>(p.dx), db = static_cast<double>(p.dy);
    const double r =
        std::sqrt(da * da / (a * static_cast<double>(a)) + db * db / (b * static_cast<double>(b)));
    EXPECT_NEAR(r * std::min(a, b), std::min(a, b), 1.0) << p.dx << "," << p.dy;
  }
  for (const Pixel& p : points) {
    EXPECT_TRUE(points.count({-p.first, p.second}) == 1) << p.first << "," << p.second;
    EXPECT_TRUE(points.count({p.first, -p.second}) == 1) << p.first << "," << p.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Rings, EllipseRingTest,
                         ::testing::Values(Radii{1, 1}, Radii{2, 1}, Radii{5, 5}, Radii{10, 3},
                                           Radii{3, 10}, Radii{50, 50}, Radii{200, 37},
                                           Radii{1, 40}, Radii{319, 239}));

TEST(EllipseRing, DegenerateRadiiGiveTheLine) {
  const auto row = gfx::detail::EllipseRing(4, 0);
  EXPECT_EQ(row.size(), 9u);
  const auto column = gfx::detail::EllipseRing(0, 3);
  EXPECT_EQ(column.size(), 7u);
  EXPECT_EQ(gfx::detail::EllipseRing(0, 0).size(), 1u);
}

// The view's points are the walk's, one by one, for every small pair of radii
// and many large ones, the degenerate ones included.
TEST(EllipseRingView, GivesTheWalksPointsInItsOrder) {
  auto same = [](int a, int b) {
    const auto ring = gfx::detail::EllipseRing(a, b);
    const gfx::detail::EllipseRingView view(a, b);
    if (view.size() != ring.size()) return false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const RingPoint p = view[i];
      if (p.dx != ring[i].dx || p.dy != ring[i].dy) return false;
    }
    return true;
  };
  for (int a = 0; a <= 120; ++a) {
    for (int b = 0; b <= 120; ++b) ASSERT_TRUE(same(a, b)) << a << "x" << b;
  }
  std::srand(65535);
  for (int n = 0; n < 60; ++n) {
    const int a = std::rand() % 65536, b = n % 3 == 0 ? std::rand() % 40 : std::rand() % 65536;
    ASSERT_TRUE(same(a, b)) << a << "x" << b;
    ASSERT_TRUE(same(b, a)) << b << "x" << a;
  }
  for (int a : {65535, 65534, 32767, 1}) {
    for (int b : {65535, 1, 2, 3, 30000}) ASSERT_TRUE(same(a, b)) << a << "x" << b;
  }
}

TEST(EllipseRingView, RunsHoldTheBoxsPointsAndNoneElse) {
  std::srand(7);
  for (int n = 0; n < 600; ++n) {
    const int a = std::rand() % 300, b = std::rand() % 300;
    const int x0 = std::rand() % 700 - 350, y0 = std::rand() % 700 - 350;
    const int x1 = x0 + std::rand() % 200 - 10, y1 = y0 + std::rand() % 200 - 10;
    const gfx::detail::EllipseRingView view(a, b, n % 2 == 0 ? 0 : size_t{1} << 20);
    const auto runs = view.Runs(x0, y0, x1, y1);
    size_t next = 0;
    for (const auto& run : runs) {
      ASSERT_EQ(run.first, next) << "runs follow each other";
      ASSERT_LE(run.first, run.last);
      next = run.last + 1;
      bool left = true, right = true, above = true, below = true;
      for (size_t i = run.first; i <= run.last; ++i) {
        const RingPoint p = view[i];
        const bool in = p.dx >= x0 && p.dx <= x1 && p.dy >= y0 && p.dy <= y1;
        ASSERT_EQ(in, run.inside) << a << "x" << b << " point " << i;
        left = left && p.dx < x0;
        right = right && p.dx > x1;
        above = above && p.dy < y0;
        below = below && p.dy > y1;
      }
      if (!run.inside) {
        EXPECT_TRUE(left || right || above || below) << "one edge has the whole run beyond it";
      }
    }
    EXPECT_EQ(next, view.size());
    EXPECT_LT(runs.size(), 40u);
  }
}

TEST(EllipseRingView, EnclosedBoxesHoldNoPointOfTheRing) {
  // The widest point of a row keeps within the margin of the curve, small radii
  // and large, flat and round.
  for (int a = 1; a <= 150; ++a) {
    for (int b = 1; b <= 150; ++b) {
      const auto halves = gfx::detail::EllipseRowHalves(gfx::detail::EllipseRing(a, b), b);
      for (int row = 0; row <= b; ++row) {
        const long double fall = static_cast<long double>(row) / b;
        ASSERT_GE(halves[static_cast<size_t>(row + b)] + gfx::detail::kCurveMargin,
                  a * std::sqrt(1.0L - fall * fall))
            << a << "x" << b << " row " << row;
      }
    }
  }
  std::srand(4096);
  for (int n = 0; n < 400; ++n) {
    const int a = n < 200 ? 1 + std::rand() % 400 : 1 + std::rand() % 65535;
    const int b = n % 4 == 0 ? 1 + std::rand() % 30 : 1 + std::rand() % (n < 200 ? 400 : 65535);
    const gfx::detail::EllipseRingView view(a, b);
    for (int k = 0; k < 20; ++k) {
      const int row = k == 0 ? b : std::rand() % (b + 1);
      const long double fall = static_cast<long double>(row) / b;
      const long double curve = a * std::sqrt(1.0L - fall * fall);
      const int32_t widest = view.RowHalves(row, row)[0];
      ASSERT_GE(widest + gfx::detail::kCurveMargin, curve) << a << "x" << b << " row " << row;
    }
  }
  // Whatever box Encloses passes, the exact runs find nothing of the ring in.
  int enclosed = 0;
  for (int n = 0; n < 3000; ++n) {
    const int a = 1 + std::rand() % (n % 2 == 0 ? 700 : 65535);
    const int b = 1 + std::rand() % (n % 3 == 0 ? 700 : 65535);
    const int64_t x0 = std::rand() % 1400 - 700 - (n % 5 == 0 ? 30000 : 0);
    const int64_t y0 = std::rand() % 1400 - 700;
    const int64_t x1 = x0 + std::rand() % 800, y1 = y0 + std::rand() % 600;
    const gfx::detail::EllipseRingView view(a, b);
    if (!view.Encloses(x0, y0, x1, y1)) continue;
    ++enclosed;
    for (const auto& run : view.Runs(x0, y0, x1, y1)) {
      ASSERT_FALSE(run.inside) << a << "x" << b << " box " << x0 << "," << y0 << ".." << x1 << ","
                               << y1;
    }
  }
  EXPECT_GT(enclosed, 300);
  // A walked ring, an empty box and rows reaching the ring's top are left to
  // the runs.
  EXPECT_FALSE(gfx::detail::EllipseRingView(500, 500, size_t{1} << 20).Encloses(-1, -1, 1, 1));
  EXPECT_FALSE(gfx::detail::EllipseRingView(500, 500).Encloses(1, 1, 0, 0));
  EXPECT_FALSE(gfx::detail::EllipseRingView(500, 500).Encloses(-1, -500, 1, 0));
  EXPECT_TRUE(gfx::detail::EllipseRingView(32767, 32767).Encloses(-320, -240, 319, 239));
}

TEST(EllipseRingView, RowHalvesAreTheRingsWidestPoints) {
  for (int a : {0, 1, 5, 40, 333}) {
    for (int b : {0, 1, 7, 40, 250}) {
      const auto ring = gfx::detail::EllipseRing(a, b);
      const auto halves = gfx::detail::EllipseRowHalves(ring, b);
      for (const size_t walk_below : {size_t{0}, size_t{1} << 20}) {
        const gfx::detail::EllipseRingView view(a, b, walk_below);
        EXPECT_EQ(view.RowHalves(-b, b), halves) << a << "x" << b << " walked " << walk_below;
      }
    }
  }
}

// The points of the arc ArcSpanOf finds, in its order.
std::vector<RingPoint> ArcPoints(const std::vector<RingPoint>& ring, int a, int b, int start,
                                 int end) {
  const gfx::detail::ArcSpan span = gfx::detail::ArcSpanOf(ring, a, b, start, end);
  std::vector<RingPoint> arc;
  for (size_t k = 0; k < span.count; ++k) arc.push_back(ring[(span.first + k) % ring.size()]);
  return arc;
}

struct ArcCase {
  int start, end;
};

class ArcPointsTest : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcPointsTest, EndsLieAtTheirAnglesAndTheArcIsConnected) {
  const auto [start, end] = GetParam();
  const int a = 60, b = 40;
  const auto ring = gfx::detail::EllipseRing(a, b);
  const auto arc = ArcPoints(ring, a, b, start, end);
  ASSERT_FALSE(arc.empty());
  auto angle_gap = [](double got, double want) {
    double d = std::fmod(std::abs(got - want), 360.0);
    return std::min(d, 360.0 - d);
  };
  EXPECT_LT(angle_gap(gfx::detail::RingAngle(arc.front(), a, b), start), 2.0);
  EXPECT_LT(angle_gap(gfx::detail::RingAngle(arc.back(), a, b), end), 2.0);
  for (size_t i = 1; i < arc.size(); ++i) {
    EXPECT_TRUE(Neighbours(arc[i - 1].dx, arc[i - 1].dy, arc[i].dx, arc[i].dy));
  }
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcPointsTest,
                         ::testing::Values(ArcCase{0, 90}, ArcCase{45, 135}, ArcCase{90, 270},
                                           ArcCase{300, 30}, ArcCase{0, 360}, ArcCase{-90, 0},
                                           ArcCase{10, 10}, ArcCase{359, 361}));

TEST(ArcPoints, WholeArcIsTheWholeRing) {
  const auto ring = gfx::detail::EllipseRing(30, 20);
  EXPECT_EQ(ArcPoints(ring, 30, 20, 0, 360).size(), ring.size());
  EXPECT_EQ(ArcPoints(ring, 30, 20, 90, 450).size(), ring.size());
}

// The arc as a walk from the start angle that looks at every point's angle.
std::vector<RingPoint> WalkedArc(const std::vector<RingPoint>& ring, int a, int b, int start,
                                 int end) {
  std::vector<RingPoint> arc;
  if (ring.empty()) return arc;
  const int span = end - start;
  const int s = ((start % 360) + 360) % 360;
  const bool whole = span >= 360 || span <= -360;
  const int length = whole ? 360 : ((span % 360) + 360) % 360;
  const size_t n = ring.size();
  size_t first = 0;
  while (first < n && gfx::detail::RingAngle(ring[first], a, b) < s) ++first;
  if (first == n) first = 0;
  for (size_t k = 0; k < n; ++k) {
    const RingPoint& p = ring[(first + k) % n];
    double from_start = gfx::detail::RingAngle(p, a, b) - s;
    if (from_start < 0) from_start += 360.0;
    if (k > 0 && !whole && (from_start > length || from_start < 1e-9)) break;
    arc.push_back(p);
  }
  return arc;
}

TEST(ArcPoints, AreThePointsAWalkOfEveryAngleWouldTake) {
  std::srand(2828);
  int compared = 0;
  for (int a = 0; a <= 40; ++a) {
    for (int b = 0; b <= 40; b += (a < 8 ? 1 : 3)) {
      const auto ring = gfx::detail::EllipseRing(a, b);
      for (int start : {0, 45, 90, 180, 270, 359, -30, 400}) {
        for (int end : {0, 1, 44, 90, 135, 360, 720, -90}) {
          const auto got = ArcPoints(ring, a, b, start, end);
          const auto want = WalkedArc(ring, a, b, start, end);
          ASSERT_EQ(got.size(), want.size()) << a << "x" << b << " " << start << ".." << end;
          for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(got[i].dx == want[i].dx && got[i].dy == want[i].dy);
          }
          ++compared;
        }
      }
    }
  }
  for (int n = 0; n < 300; ++n) {
    const int a = std::rand() % 3000, b = std::rand() % 3000;
    const int start = std::rand() % 1000 - 500, end = std::rand() % 1000 - 500;
    const auto ring = gfx::detail::EllipseRing(a, b);
    const auto got = ArcPoints(ring, a, b, start, end);
    const auto want = WalkedArc(ring, a, b, start, end);
    ASSERT_EQ(got.size(), want.size()) << a << "x" << b << " " << start << ".." << end;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(got[i].dx == want[i].dx && got[i].dy == want[i].dy);
    }
  }
  EXPECT_GT(compared, 1000);
}

using Spans = std::vector<std::tuple<int, int, int>>;

Spans PolySpans(const std::vector<gfx::detail::Vertex>& v, int y0 = -1000, int y1 = 1000) {
  Spans s;
  gfx::detail::PolygonSpans(v, y0, y1, [&](int y, int a, int b) { s.emplace_back(y, a, b); });
  return s;
}

int SpanArea(const Spans& s) {
  int n = 0;
  for (const auto& [y, a, b] : s) n += b - a + 1;
  return n;
}

TEST(PolygonSpans, RectangleCoversItsCentresExactly) {
  // Centres inside [10, 20) x [5, 9): 10 columns, 4 rows.
  EXPECT_EQ(SpanArea(PolySpans({{10, 5}, {20, 5}, {20, 9}, {10, 9}})), 40);
}

TEST(PolygonSpans, ConcaveShapeLeavesItsNotchOpen) {
  // A U: the notch between x 4..6 from y 0 to 6 stays empty.
  const auto s = PolySpans({{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}});
  for (const auto& [y, a, b] : s) {
    if (y < 6) {
      EXPECT_TRUE(b < 4 || a >= 6) << y << ": " << a << ".." << b;
    }
  }
  EXPECT_EQ(SpanArea(s), 100 - 2 * 6);
}

TEST(PolygonSpans, SelfCrossingStarLeavesItsCentreByEvenOdd) {
  // A five-pointed star drawn in one stroke: the pentagon at its centre is
  // crossed twice and stays open; the points are filled.
  std::vector<gfx::detail::Vertex> star;
  for (int k = 0; k < 5; ++k) {
    const double t = (90 + 144 * k) * std::numbers::pi / 180;
    star.push_back({static_cast<int>(std::lround(100 + 80 * std::cos(t))),
                    static_cast<int>(std::lround(100 - 80 * std::sin(t)))});
  }
  const auto s = PolySpans(star);
  auto inside = [&](int x, int y) {
    return std::any_of(s.begin(), s.end(), [&](const auto& span) {
      return std::get<0>(span) == y && std::get<1>(span) <= x && x <= std::get<2>(span);
    });
  };
  EXPECT_FALSE(inside(100, 100));
  EXPECT_TRUE(inside(100, 30));  // the top point
  // Spans of a row never overlap.
  for (size_t i = 1; i < s.size(); ++i) {
    if (std::get<0>(s[i]) == std::get<0>(s[i - 1])) {
      EXPECT_GT(std::get<1>(s[i]), std::get<2>(s[i - 1]));
    }
  }
}

TEST(PolygonSpans, RowsOutsideTheLimitsAreNotWalked) {
  const auto s = PolySpans({{0, 0}, {10, 0}, {10, 100}, {0, 100}}, 40, 49);
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(std::get<0>(s.front()), 40);
  EXPECT_EQ(std::get<0>(s.back()), 49);
}

// Inside by the even-odd rule at the pixel's centre, counted directly: the
// crossings of the row's centre line at or left of the centre.
bool InsideEvenOdd(const std::vector<gfx::detail::Vertex>& v, int x, int y) {
  int crossings = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    gfx::detail::Vertex a = v[i], b = v[(i + 1) % v.size()];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (2 * y + 1 < 2 * a.y || 2 * y + 1 >= 2 * b.y) continue;
    const int64_t den = b.y - a.y;
    // 2 X <= 2 x + 1, times den.
    const int64_t lhs = 2 * int64_t{a.x} * den + int64_t{b.x - a.x} * (2 * y + 1 - 2 * a.y);
    crossings += lhs <= (2 * int64_t{x} + 1) * den ? 1 : 0;
  }
  return crossings % 2 == 1;
}

TEST(PolygonSpans, AgreeWithTheRuleCountedPixelByPixel) {
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<gfx::detail::Vertex> v(static_cast<size_t>(3 + next(10)));
    for (auto& p : v) p = {next(61) - 10, next(61) - 10};
    std::set<Pixel> spans;
    for (const auto& [y, a, b] : PolySpans(v)) {
      for (int x = a; x <= b; ++x) ASSERT_TRUE(spans.insert({x, y}).second) << "overlap";
    }
    for (int y = -12; y < 54; ++y) {
      for (int x = -12; x < 54; ++x) {
        ASSERT_EQ(spans.count({x, y}) == 1, InsideEvenOdd(v, x, y))
            << "trial " << trial << " at " << x << "," << y;
      }
    }
    // Row limits cut the same spans, whichever edges start or end outside them.
    const int y0 = next(70) - 15, y1 = y0 + next(40);
    Spans cut;
    for (const auto& span : PolySpans(v)) {
      if (std::get<0>(span) >= y0 && std::get<0>(span) <= y1) cut.push_back(span);
    }
    ASSERT_EQ(PolySpans(v, y0, y1), cut) << "trial " << trial << " rows " << y0 << ".." << y1;
  }
}

TEST(PolygonSpans, FewerThanThreeVerticesFillNothing) {
  EXPECT_TRUE(PolySpans({{0, 0}, {10, 10}}).empty());
}

// The same rule in 128 bits, for edges anywhere in 32-bit coordinates.
bool InsideEvenOddWide(const std::vector<gfx::detail::Vertex>& v, int64_t x, int64_t y) {
  __extension__ using Wide = __int128;
  int crossings = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    gfx::detail::Vertex a = v[i], b = v[(i + 1) % v.size()];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (2 * y + 1 < 2 * int64_t{a.y} || 2 * y + 1 >= 2 * int64_t{b.y}) continue;
    const Wide den = int64_t{b.y} - a.y;
    const Wide lhs =
        Wide{2} * a.x * den + Wide{int64_t{b.x} - a.x} * (2 * y + 1 - 2 * int64_t{a.y});
    crossings += lhs <= Wide{2 * x + 1} * den ? 1 : 0;
  }
  return crossings % 2 == 1;
}

// Outlines whose rows change their edges in every way a scan meets: edges
// starting and ending on the same row, horizontal edges, edges that cross
// between rows, rows that reorder every crossing (past what an insertion sort
// is given), and vertices anywhere in 32 bits, far off the rows looked at.
TEST(PolygonSpans, AgreeWithTheRuleOnOutlinesOfEveryKind) {
  using V = gfx::detail::Vertex;
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  std::vector<std::pair<const char*, std::vector<V>>> cases = {
      {"comb with horizontal teeth",
       {{0, 0},
        {4, 0},
        {4, 20},
        {8, 20},
        {8, 0},
        {12, 0},
        {12, 20},
        {16, 20},
        {16, 0},
        {20, 0},
        {20, 30},
        {0, 30}}},
      {"staircase", {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {15, 10}, {15, 15}, {0, 15}}},
      {"bow tie crossing between rows", {{0, 0}, {41, 33}, {41, 0}, {0, 33}}},
      {"edges crossing in one row", {{0, 0}, {40, 40}, {40, 0}, {0, 40}, {-5, 20}}},
      {"edges meeting at one vertex row", {{20, -5}, {40, 20}, {20, 45}, {0, 20}}},
      {"spikes from one row", {{0, 20}, {5, 0}, {10, 20}, {15, 0}, {20, 20}, {25, 0}, {30, 40}}},
      {"triangle through the plane's corners", {{kMin, kMin + 7}, {kMax, 13}, {5, kMax}}},
      {"thin wedge from far away", {{kMin, -3}, {kMax, 9}, {kMax, 10}, {kMin, 40}}},
      {"steep edges from far above and below", {{3, kMin}, {40, kMax}, {-20, kMax}, {10, kMin}}},
  };
  // A zigzag whose crossings change places at nearly every row.
  std::vector<V> zigzag;
  for (int i = 0; i < 120; ++i) zigzag.push_back({(i * 37) % 61 - 10, i % 2 == 0 ? -10 : 50});
  cases.emplace_back("zigzag of 120 edges", zigzag);
  for (const auto& [what, v] : cases) {
    std::set<Pixel> spans;
    int last_y = INT32_MIN, last_x = INT32_MIN;
    for (const auto& [y, a, b] : PolySpans(v, -12, 53)) {
      // Row by row, left to right, never overlapping.
      ASSERT_TRUE(y > last_y || (y == last_y && a > last_x)) << what << " at row " << y;
      last_y = y;
      last_x = b;
      for (int x = std::max(a, -12); x <= std::min(b, 53); ++x) spans.insert({x, y});
    }
    for (int y = -12; y <= 53; ++y) {
      for (int x = -12; x <= 53; ++x) {
        ASSERT_EQ(spans.count({x, y}) == 1, InsideEvenOddWide(v, x, y))
            << what << " at " << x << "," << y;
      }
    }
  }
}

TEST(PolygonSpans, RowsReachTheLargestCoordinates) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // Rows at the ends of 32 bits: the scan ends after the last, not past it.
  const Spans bottom = PolySpans({{0, kMax - 3}, {4, kMax - 3}, {4, kMax}, {0, kMax}}, kMin, kMax);
  EXPECT_EQ(bottom, (Spans{{kMax - 3, 0, 3}, {kMax - 2, 0, 3}, {kMax - 1, 0, 3}}));
  const Spans top = PolySpans(
      {{kMax - 2, kMin}, {kMax, kMin}, {kMax, kMin + 2}, {kMax - 2, kMin + 2}}, kMin, kMax);
  EXPECT_EQ(top, (Spans{{kMin, kMax - 2, kMax - 1}, {kMin + 1, kMax - 2, kMax - 1}}));
}

template <class Steps>
Spans PolySpansWith(const std::vector<gfx::detail::Vertex>& v, int32_t y0, int32_t y1) {
  Spans s;
  gfx::detail::PolygonSpans<Steps>(v, y0, y1,
                                   [&](int y, int a, int b) { s.emplace_back(y, a, b); });
  return s;
}

// Every kind of step the CPU has gives the portable step's spans: rows of up
// to eight edges and of more, crossings that change places between rows (each
// a break to sort), edges that start and end on every row, and edges wide and
// long anywhere in 32 bits.
TEST(PolygonSpans, EveryStepGivesThePortableSpans) {
#if defined(__x86_64__)
  if (!__builtin_cpu_supports("avx512f")) GTEST_SKIP() << "the CPU has only the portable step";
  using V = gfx::detail::Vertex;
  std::mt19937 rng(2406);
  auto any = [&](int64_t lo, int64_t hi) {
    return static_cast<int32_t>(lo +
                                static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1)));
  };
  std::vector<std::pair<std::vector<V>, std::pair<int32_t, int32_t>>> cases;
  for (const size_t vertices : {3u, 4u, 7u, 8u, 9u, 16u, 17u, 40u}) {
    for (int k = 0; k < 25; ++k) {
      std::vector<V> v(vertices);
      const bool wide = k % 5 == 4;
      for (V& p : v) {
        p = wide ? V{any(INT32_MIN, INT32_MAX), any(-60, 60)} : V{any(-20, 300), any(-20, 200)};
      }
      cases.push_back({v, {-30, 220}});
    }
  }
  // A star of 24 points, concave at every inner vertex, whose rows cross up to 12 edges.
  std::vector<V> star;
  for (int i = 0; i < 24; ++i) {
    const double r = i % 2 == 0 ? 235 : 90, t = i * std::numbers::pi / 12;
    star.push_back(
        {static_cast<int32_t>(320 + r * std::cos(t)), static_cast<int32_t>(240 + r * std::sin(t))});
  }
  cases.push_back({star, {0, 479}});
  cases.push_back(
      {{{3, INT32_MIN}, {40, INT32_MAX}, {-20, INT32_MAX}, {10, INT32_MIN}}, {-12, 53}});
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [v, rows] = cases[i];
    const Spans want = PolySpansWith<gfx::detail::PortableSteps>(v, rows.first, rows.second);
    ASSERT_EQ(PolySpansWith<gfx::detail::Avx512Steps>(v, rows.first, rows.second), want)
        << "case " << i;
  }
#else
  GTEST_SKIP() << "the portable step only";
#endif
}

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height)) {}
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  gfx::detail::FloodArea Area() const {
    return {px.data(), static_cast<size_t>(w), 0, 0, w - 1, h - 1};
  }
};

std::vector<std::vector<int>> Flood(const Picture& p, int x, int y, uint8_t border) {
  std::vector<std::vector<int>> hits(static_cast<size_t>(p.h), std::vector<int>(p.w));
  gfx::detail::FloodSpans(p.Area(), x, y, border, [&](int row, int a, int b) {
    for (int c = a; c <= b; ++c) ++hits[static_cast<size_t>(row)][static_cast<size_t>(c)];
  });
  return hits;
}

TEST(FloodSpans, FillsAClosedRingEntirelyAndNeverLeaks) {
  Picture p(64, 48);
  // A diamond ring drawn with diagonal (8-connected) lines: 4-connected filling
  // must not slip through its diagonal steps.
  auto put = [&](int x, int y) { p.at(x, y) = 5; };
  for (int i = 0; i <= 20; ++i) {
    put(30 + i, 4 + i);
    put(30 - i, 4 + i);
    put(30 + i, 44 - i);
    put(30 - i, 44 - i);
  }
  const auto hits = Flood(p, 30, 24, 5);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const int d = std::abs(x - 30) + std::abs(y - 24);
      const int want = d < 20 ? 1 : 0;  // strictly inside the ring
      ASSERT_EQ(hits[static_cast<size_t>(y)][static_cast<size_t>(x)], want) << x << "," << y;
    }
  }
}

TEST(FloodSpans, SeedOnTheBorderOrOutsideFillsNothing) {
  Picture p(8, 8);
  p.at(3, 3) = 2;
  int spans = 0;
  auto count = [&](int, int, int) { ++spans; };
  gfx::detail::FloodSpans(p.Area(), 3, 3, 2, count);
  gfx::detail::FloodSpans(p.Area(), -1, 3, 2, count);
  gfx::detail::FloodSpans(p.Area(), 3, 8, 2, count);
  EXPECT_EQ(spans, 0);
}

TEST(FloodSpans, AWholeScreenMazeNeedsNoRecursion) {
  // A comb of long vertical walls: the region snakes through every row.
  Picture p(640, 480);
  for (int x = 2; x < 640; x += 4) {
    for (int y = 0; y < 479; ++y) p.at(x, (x / 4) % 2 == 0 ? y : y + 1) = 1;
  }
  const auto hits = Flood(p, 0, 0, 1);
  int filled = 0;
  for (const auto& row : hits) {
    for (int h : row) {
      ASSERT_LE(h, 1);
      filled += h;
    }
  }
  EXPECT_EQ(filled, 640 * 480 - 160 * 479);
}

// Every row path this CPU has, each in turn; the fastest again afterwards.
template <typename Body>
void OnEveryBorderPath(Body&& body) {
  using gfx::detail::BorderPath;
  for (const auto& [path, name] :
       {std::pair{BorderPath::kAvx512, "Avx512"}, std::pair{BorderPath::kAvx2, "Avx2"},
        std::pair{BorderPath::kPortable, "Portable"}}) {
    if (!gfx::detail::UseBorderPath(path)) continue;
    SCOPED_TRACE(name);
    body();
  }
  gfx::detail::UseBorderPath(BorderPath::kFastest);
}

// Random pixels from a few values, so that runs of the border come long and short.
template <typename P>
std::vector<P> Noise(std::mt19937& rng, size_t n, const std::vector<P>& values) {
  std::vector<P> v(n);
  for (P& p : v) p = values[rng() % values.size()];
  return v;
}

TEST(FloodRows, BorderWordsMarkTheBorderAndSetEveryBitPastTheEnd) {
  std::mt19937 rng(11);
  // Near-misses of the border in each byte of a 32-bit pixel count as other colours.
  const std::vector<uint32_t> wide_values = {0x03102030u, 0x03102031u, 0x02102030u, 0x03112030u,
                                             0x00000030u};
  const std::vector<uint8_t> values = {7, 6, 0x87, 0};
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 400; ++trial) {
      const int n = trial < 200 ? 1 + trial : 1 + static_cast<int>(rng() % 700);
      const int words = (n + 63) / 64;
      const auto narrow = Noise<uint8_t>(rng, static_cast<size_t>(n), values);
      const auto wide = Noise<uint32_t>(rng, static_cast<size_t>(n), wide_values);
      // A guard word past the end must stay as it was.
      std::vector<uint64_t> got(static_cast<size_t>(words) + 1, 0x5A5A5A5A5A5A5A5Aull);
      std::vector<uint64_t> got_wide = got;
      std::vector<uint64_t> want(static_cast<size_t>(words) + 1, 0x5A5A5A5A5A5A5A5Aull);
      std::vector<uint64_t> want_wide = want;
      for (int k = 0; k < words; ++k) {
        want[static_cast<size_t>(k)] = want_wide[static_cast<size_t>(k)] = 0;
        for (int i = 0; i < 64; ++i) {
          const int x = 64 * k + i;
          const auto at = static_cast<size_t>(x);
          const uint64_t bit = uint64_t{1} << i;
          if (x >= n || narrow[at] == 7) want[static_cast<size_t>(k)] |= bit;
          if (x >= n || wide[at] == 0x03102030u) want_wide[static_cast<size_t>(k)] |= bit;
        }
      }
      gfx::detail::BorderWords(narrow.data(), n, 7, got.data());
      gfx::detail::BorderWords(wide.data(), n, 0x03102030u, got_wide.data());
      ASSERT_EQ(got, want) << "indices, " << n << " pixels";
      ASSERT_EQ(got_wide, want_wide) << "32-bit pixels, " << n << " pixels";
    }
  });
}

// A word of four 16-bit quarters, each none, all or some of its bits.
uint64_t QuarterWord(std::mt19937& rng) {
  uint64_t b = 0;
  for (int q = 0; q < 4; ++q) {
    const unsigned kind = rng() % 3;
    const uint64_t part = kind == 0 ? 0 : kind == 1 ? 0xFFFF : (rng() & 0xFFFF) | 0x0100;
    b |= part << (16 * q);
  }
  return b;
}

TEST(FloodRows, StoresSetThePatternWhereTheBitsAreAndNowhereElse) {
  std::mt19937 rng(12);
  const uint32_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint64_t pattern = 0x1817161514131211ull;  // pixel p mod 8 is 0x11 + p mod 8
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 400; ++trial) {
      const int words = 1 + static_cast<int>(rng() % 12);
      std::vector<uint64_t> bits(static_cast<size_t>(words));
      for (uint64_t& b : bits) {
        if (trial >= 300) {  // quarters empty, full or in part
          b = QuarterWord(rng);
          continue;
        }
        switch (rng() % 4) {
          case 0:
            b = 0;
            break;
          case 1:
            b = ~uint64_t{0};
            break;
          default:
            b = (uint64_t{rng()} << 32 | rng()) & (uint64_t{rng()} << 32 | rng());
        }
      }
      const int first = static_cast<int>(rng() % static_cast<unsigned>(words));
      const int last = first + static_cast<int>(rng() % static_cast<unsigned>(words - first));
      const size_t n = static_cast<size_t>(words) * 64;
      std::vector<uint8_t> row(n, 0xEE), want(n, 0xEE);
      std::vector<uint32_t> row32(n, 0xEEEEEEEEu), want32(n, 0xEEEEEEEEu);
      for (int k = first; k <= last; ++k) {
        for (int i = 0; i < 64; ++i) {
          if (((bits[static_cast<size_t>(k)] >> i) & 1) == 0) continue;
          const auto p = static_cast<size_t>(64 * k + i);
          want[p] = static_cast<uint8_t>(0x11 + p % 8);
          want32[p] = eight[p % 8];
        }
      }
      gfx::detail::StoreRowBits(row.data(), bits.data(), first, last, pattern);
      gfx::detail::StoreRowBits(row32.data(), bits.data(), first, last, eight);
      ASSERT_EQ(row, want) << "trial " << trial;
      ASSERT_EQ(row32, want32) << "trial " << trial;
    }
  });
}

// A sweep's rows against words made pixel by pixel: rows alike but for a
// change now and then, news of one run or several (whole words, parts, across
// words), read up or down the picture, a width on or off a multiple of 64.
TEST(FloodRows, SweepRowsTakeEachRowThatGoesOnAndStopAtTheFirstThatDoesNot) {
  std::mt19937 rng(14);
  constexpr uint32_t kWideBorder = 0x03102030u;
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 600; ++trial) {
      const int n = 1 + static_cast<int>(rng() % 700), words = (n + 63) / 64;
      const int count = 1 + static_cast<int>(rng() % 12);
      const auto w = static_cast<size_t>(n);
      // Row 0 is open but for its ends; the others repeat it, some changed.
      std::vector<uint8_t> narrow(w * static_cast<size_t>(count), 0);
      std::vector<uint32_t> wide(narrow.size(), 0x03102031u);
      std::vector<uint64_t> within(static_cast<size_t>(words)), beside(within.size());
      std::vector<int> open(w);
      const int runs = 1 + static_cast<int>(rng() % 3);
      for (int r = 0; r < runs; ++r) {
        const int a = static_cast<int>(rng() % w);
        const int b = std::min(n - 1, a + (rng() % 2 == 0 ? static_cast<int>(rng() % 200) : 300));
        for (int x = a; x <= b; ++x) open[static_cast<size_t>(x)] = 1;
      }
      for (int x = 0; x < n; ++x) {
        const bool in = open[static_cast<size_t>(x)] != 0;
        const bool next_to = !in && ((x > 0 && open[static_cast<size_t>(x - 1)] != 0) ||
                                     (x + 1 < n && open[static_cast<size_t>(x + 1)] != 0));
        if (in) within[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
        if (next_to) beside[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
        for (int y = 0; y < count; ++y) {
          const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x);
          narrow[at] = next_to ? 7 : static_cast<uint8_t>(rng() % 3);
          wide[at] = next_to ? kWideBorder : 0x03102031u;
        }
      }
      // A row that does not go on: the border in the news, or not beside it.
      const int stop = static_cast<int>(rng() % static_cast<unsigned>(count + 1));
      if (stop < count && rng() % 4 != 0) {
        const int x = static_cast<int>(rng() % w);
        const size_t at = static_cast<size_t>(stop) * w + static_cast<size_t>(x);
        const bool in = open[static_cast<size_t>(x)] != 0;
        narrow[at] = in ? 7 : 1;
        wide[at] = in ? kWideBorder : 0x02102030u;
      }
      const int checks = std::max(1, words - static_cast<int>(rng() % 2));
      const bool up = rng() % 2 == 0;
      for (const bool is_wide : {false, true}) {
        // What each row's words are and whether it goes on, pixel by pixel.
        int want_taken = count;
        std::vector<std::vector<uint64_t>> want(static_cast<size_t>(count));
        for (int y = 0; y < count && want_taken == count; ++y) {
          std::vector<uint64_t>& m = want[static_cast<size_t>(y)];
          m.assign(static_cast<size_t>(words), 0);
          for (int x = 0; x < 64 * words; ++x) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x);
            const bool border = x >= n || (is_wide ? wide[at] == kWideBorder : narrow[at] == 7);
            if (border) m[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
          }
          uint64_t differ = 0;
          for (int k = 0; k < checks; ++k) {
            const auto i = static_cast<size_t>(k);
            differ |= (m[i] & within[i]) | (beside[i] & ~m[i]);
          }
          if (differ != 0) {
            want_taken = y;
          } else {
            for (int k = 0; k < checks; ++k)
              m[static_cast<size_t>(k)] |= within[static_cast<size_t>(k)];
          }
        }
        // Rows laid out in the order read, with a guard row after the last.
        const auto row_words = static_cast<ptrdiff_t>(words) + 1;
        std::vector<uint64_t> got(static_cast<size_t>(row_words * (count + 1)),
                                  0x5A5A5A5A5A5A5A5Aull);
        const ptrdiff_t out_step = up ? -row_words : row_words;
        uint64_t* out = got.data() + (up ? row_words * (count - 1) : 0);
        const ptrdiff_t in_step = up ? -n : n;
        const size_t first_row = up ? w * static_cast<size_t>(count - 1) : 0;
        int taken = 0;
        if (is_wide) {
          std::vector<uint32_t> laid(wide.size());
          for (int y = 0; y < count; ++y) {
            const size_t to =
                up ? w * static_cast<size_t>(count - 1 - y) : w * static_cast<size_t>(y);
            std::copy_n(wide.begin() + static_cast<ptrdiff_t>(w) * y, n,
                        laid.begin() + static_cast<ptrdiff_t>(to));
          }
          taken = gfx::detail::SweepRows(laid.data() + first_row, in_step, out, out_step, count, n,
                                         kWideBorder, within.data(), beside.data(), checks);
        } else {
          std::vector<uint8_t> laid(narrow.size());
          for (int y = 0; y < count; ++y) {
            const size_t to =
                up ? w * static_cast<size_t>(count - 1 - y) : w * static_cast<size_t>(y);
            std::copy_n(narrow.begin() + static_cast<ptrdiff_t>(w) * y, n,
                        laid.begin() + static_cast<ptrdiff_t>(to));
          }
          taken = gfx::detail::SweepRows(laid.data() + first_row, in_step, out, out_step, count, n,
                                         uint8_t{7}, within.data(), beside.data(), checks);
        }
        SCOPED_TRACE(testing::Message()
                     << (is_wide ? "32-bit" : "indices") << " trial " << trial << ", " << n
                     << " pixels, " << count << " rows " << (up ? "up" : "down"));
        ASSERT_EQ(taken, want_taken);
        for (int y = 0; y < count; ++y) {
          const uint64_t* row = out + out_step * y;
          for (int k = 0; k < words; ++k) {
            const uint64_t guard = 0x5A5A5A5A5A5A5A5Aull;
            if (y <= want_taken && y < count) {
              ASSERT_EQ(row[k], want[static_cast<size_t>(y)][static_cast<size_t>(k)])
                  << "row " << y << " word " << k;
            } else {
              ASSERT_EQ(row[k], guard) << "row " << y << " word " << k << ", past the stop";
            }
          }
          ASSERT_EQ(row[words], 0x5A5A5A5A5A5A5A5Aull) << "row " << y << ", past its words";
        }
      }
    }
  });
}

// Many rows with the same bits, each in its own row of the pattern.
TEST(FloodRows, StoresOfManyRowsTakeEachRowsPattern) {
  std::mt19937 rng(15);
  uint64_t patterns[8];
  uint32_t eights[8][8];
  for (unsigned r = 0; r < 8; ++r) {
    patterns[r] = 0;
    for (unsigned i = 0; i < 8; ++i) {
      patterns[r] |= uint64_t{0x10 * r + i} << (8 * i);
      eights[r][i] = 0x100u * r + i;
    }
  }
  OnEveryBorderPath([&] {
    // The later trials' words are made of 16-pixel quarters each empty, full
    // or in part, as 32-bit pixels are stored a quarter at a time.
    for (int trial = 0; trial < 320; ++trial) {
      const int words = 1 + static_cast<int>(rng() % 12);
      std::vector<uint64_t> bits(static_cast<size_t>(words));
      for (uint64_t& b : bits) {
        if (trial >= 200) {
          b = QuarterWord(rng);
          continue;
        }
        const unsigned kind = rng() % 4;
        b = kind == 0 ? 0 : kind == 1 ? ~uint64_t{0} : (uint64_t{rng()} << 32 | rng());
      }
      const int first = static_cast<int>(rng() % static_cast<unsigned>(words));
      const int last = first + static_cast<int>(rng() % static_cast<unsigned>(words - first));
      const int count = 1 + static_cast<int>(rng() % 20), y = static_cast<int>(rng() % 50);
      // Rows wider than the bits, so a store past them shows.
      const size_t stride = static_cast<size_t>(words) * 64 + 8 * (rng() % 3);
      const size_t n = stride * static_cast<size_t>(count + 1);
      std::vector<uint8_t> rows(n, 0xEE), want(n, 0xEE);
      std::vector<uint32_t> rows32(n, 0xEEEEEEEEu), want32(n, 0xEEEEEEEEu);
      for (int r = 0; r < count; ++r) {
        const unsigned pr = static_cast<unsigned>(y + r) & 7;
        for (int k = first; k <= last; ++k) {
          for (int i = 0; i < 64; ++i) {
            if (((bits[static_cast<size_t>(k)] >> i) & 1) == 0) continue;
            const auto p = static_cast<size_t>(64 * k + i);
            want[stride * static_cast<size_t>(r) + p] = static_cast<uint8_t>(0x10 * pr + p % 8);
            want32[stride * static_cast<size_t>(r) + p] = eights[pr][p % 8];
          }
        }
      }
      gfx::detail::StoreRowsBits(rows.data(), stride, count, y, bits.data(), first, last, patterns);
      gfx::detail::StoreRowsBits(rows32.data(), stride, count, y, bits.data(), first, last, eights);
      ASSERT_EQ(rows, want) << "trial " << trial;
      ASSERT_EQ(rows32, want32) << "trial " << trial;
    }
  });
}

// The region by a plain breadth-first search: 1 for each pixel in it.
std::vector<int> ReferenceRegion(const std::vector<uint32_t>& px, int w,
                                 const gfx::detail::FloodArea& a, int sx, int sy, uint32_t border) {
  std::vector<int> in(px.size());
  std::deque<std::pair<int, int>> todo;
  auto visit = [&](int x, int y) {
    const auto at = static_cast<size_t>(y * w + x);
    if (x < a.x0 || x > a.x1 || y < a.y0 || y > a.y1 || in[at] != 0 || px[at] == border) return;
    in[at] = 1;
    todo.emplace_back(x, y);
  };
  visit(sx, sy);
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    visit(x - 1, y);
    visit(x + 1, y);
    visit(x, y - 1);
    visit(x, y + 1);
  }
  return in;
}

// Random pictures of both kinds and rectangles of every width class (a word
// exactly, less, more, a multiple of 64), one scratch for all of them. Noise,
// then bands of repeated rows (plain rectangles, columns, a pixel changed now
// and then), where whole runs of rows are alike; then grids of box outlines,
// some walls with a gap, the fill going round closed boxes and into open ones.
TEST(FloodRows, RegionsOfRandomPicturesMatchABreadthFirstSearch) {
  std::mt19937 rng(13);
  gfx::detail::FloodScratch scratch;
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 800; ++trial) {
      const int w = 1 + static_cast<int>(rng() % 330), h = 1 + static_cast<int>(rng() % 90);
      // Sparse or dense borders: long corridors or small pockets.
      const unsigned density = 2 + rng() % 5;
      std::vector<uint32_t> px(static_cast<size_t>(w * h));
      auto pixel = [&](unsigned d) {
        return rng() % d == 0 ? 0x03000009u : 0x03000000u | (rng() % 3);
      };
      if (trial < 300) {
        for (uint32_t& p : px) p = pixel(density);
      } else if (trial >= 600) {
        for (uint32_t& p : px) p = pixel(400);
        const int step = 3 + static_cast<int>(rng() % 40), side = 1 + static_cast<int>(rng() % 36);
        auto wall = [&](int x, int y) {
          if (x < w && y < h) px[static_cast<size_t>(y * w + x)] = 0x03000009u;
        };
        for (int by = static_cast<int>(rng() % 5); by < h; by += step + side) {
          for (int bx = static_cast<int>(rng() % 5); bx < w; bx += step + side) {
            for (int i = 0; i <= side; ++i) {
              wall(bx + i, by);
              wall(bx + i, by + side);
              wall(bx, by + i);
              wall(bx + side, by + i);
            }
            // A gap in one wall now and then.
            if (rng() % 4 == 0) {
              const int i = static_cast<int>(rng() % static_cast<unsigned>(side + 1));
              const int x = rng() % 2 == 0 ? bx + i : bx + (rng() % 2 == 0 ? 0 : side);
              const int y = x == bx + i ? by + (rng() % 2 == 0 ? 0 : side) : by + i;
              if (x < w && y < h) px[static_cast<size_t>(y * w + x)] = 0x03000001u;
            }
          }
        }
      } else {
        const unsigned sparse = density * density * 2;
        for (int y = 0; y < h;) {
          const int band = 1 + static_cast<int>(rng() % 24);
          for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = pixel(sparse);
          for (int r = y + 1; r < std::min(h, y + band); ++r) {
            std::copy_n(&px[static_cast<size_t>(y * w)], w, &px[static_cast<size_t>(r * w)]);
            if (rng() % 6 == 0)
              px[static_cast<size_t>(r * w) + rng() % static_cast<unsigned>(w)] ^= 9;
          }
          y += band;
        }
      }
      gfx::detail::FloodArea a{nullptr, 0, 0, 0, w - 1, h - 1};
      if (trial % 3 != 0) {
        a.x0 = static_cast<int32_t>(rng() % static_cast<unsigned>(w));
        a.y0 = static_cast<int32_t>(rng() % static_cast<unsigned>(h));
        a.x1 = a.x0 + static_cast<int32_t>(rng() % static_cast<unsigned>(w - a.x0));
        a.y1 = a.y0 + static_cast<int32_t>(rng() % static_cast<unsigned>(h - a.y0));
      }
      if (trial % 7 == 0) a.x1 = std::min(w - 1, a.x0 + 63 + 64 * static_cast<int>(rng() % 4));
      const int sx = static_cast<int>(rng() % static_cast<unsigned>(w));
      const int sy = static_cast<int>(rng() % static_cast<unsigned>(h));
      const auto want = ReferenceRegion(px, w, a, sx, sy, 0x03000009u);
      std::vector<uint8_t> narrow(px.size());
      for (size_t i = 0; i < px.size(); ++i) narrow[i] = static_cast<uint8_t>(px[i]);
      for (const bool wide : {false, true}) {
        a.wide = wide;
        a.pixels = wide ? reinterpret_cast<const uint8_t*>(px.data()) : narrow.data();
        a.stride = static_cast<size_t>(w) * (wide ? 4 : 1);
        std::vector<int> got(px.size());
        gfx::detail::FloodSpans(a, sx, sy, wide ? 0x03000009u : 9u, scratch,
                                [&](int y, int x0, int x1) {
                                  for (int x = x0; x <= x1; ++x)
                                    ++got[static_cast<size_t>(y * w + x)];
                                });
        ASSERT_EQ(got, want) << (wide ? "32-bit" : "indices") << " trial " << trial << ", " << w
                             << "x" << h << " seed " << sx << "," << sy;
      }
    }
  });
}

// Tall regions with few borders, so that sweeps run for many rows, past what
// one batch of rows holds, and meet rows read before: walls hanging from the
// top and bottom with gaps, a few dots, every width class.
TEST(FloodRows, TallSweepsAcrossBatchesMatchABreadthFirstSearch) {
  std::mt19937 rng(16);
  gfx::detail::FloodScratch scratch;
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 120; ++trial) {
      const int w = 1 + static_cast<int>(rng() % 700), h = 100 + static_cast<int>(rng() % 380);
      std::vector<uint32_t> px(static_cast<size_t>(w * h), 0x03000001u);
      const uint32_t border = 0x03000009u;
      const int walls = static_cast<int>(rng() % 6);
      for (int i = 0; i < walls; ++i) {
        const int x = static_cast<int>(rng() % static_cast<unsigned>(w));
        const int from = rng() % 2 == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(h));
        const int to = std::min(h - 1, from + static_cast<int>(rng() % static_cast<unsigned>(h)));
        for (int y = from; y <= to; ++y) px[static_cast<size_t>(y * w + x)] = border;
      }
      const int dots = static_cast<int>(rng() % 20);
      for (int i = 0; i < dots; ++i) px[rng() % px.size()] = border;
      gfx::detail::FloodArea a{nullptr, 0, 0, 0, w - 1, h - 1};
      if (trial % 2 == 1) {
        a.x0 = static_cast<int32_t>(rng() % static_cast<unsigned>(w));
        a.x1 = a.x0 + static_cast<int32_t>(rng() % static_cast<unsigned>(w - a.x0));
        a.y0 = static_cast<int32_t>(rng() % 20);
        a.y1 = h - 1 - static_cast<int32_t>(rng() % 20);
      }
      const int sx = a.x0 + static_cast<int>(rng() % static_cast<unsigned>(a.x1 - a.x0 + 1));
      const int sy = a.y0 + static_cast<int>(rng() % static_cast<unsigned>(a.y1 - a.y0 + 1));
      const auto want = ReferenceRegion(px, w, a, sx, sy, border);
      std::vector<uint8_t> narrow(px.size());
      for (size_t i = 0; i < px.size(); ++i) narrow[i] = static_cast<uint8_t>(px[i]);
      for (const bool wide : {false, true}) {
        a.wide = wide;
        a.pixels = wide ? reinterpret_cast<const uint8_t*>(px.data()) : narrow.data();
        a.stride = static_cast<size_t>(w) * (wide ? 4 : 1);
        std::vector<int> got(px.size());
        gfx::detail::FloodSpans(a, sx, sy, wide ? border : 9u, scratch, [&](int y, int x0, int x1) {
          for (int x = x0; x <= x1; ++x) ++got[static_cast<size_t>(y * w + x)];
        });
        ASSERT_EQ(got, want) << (wide ? "32-bit" : "indices") << " trial " << trial << ", " << w
                             << "x" << h << " seed " << sx << "," << sy;
      }
    }
  });
}

// Pattern rows for painting tests: pixel c of row r is 0x40 + 8 r + c (indices)
// or 0x03400000 + 8 r + c (32-bit), unless every pixel is one value.
struct TestPatterns {
  uint64_t words[8];
  uint32_t eights[8][8];
  explicit TestPatterns(int one = -1, uint32_t one_wide = 0) {
    for (unsigned r = 0; r < 8; ++r) {
      words[r] = 0;
      for (unsigned c = 0; c < 8; ++c) {
        const uint64_t v = one >= 0 ? static_cast<uint64_t>(one) : 0x40 + 8 * r + c;
        words[r] |= v << (8 * c);
        eights[r][c] = one >= 0 ? one_wide : 0x03400000u + 8 * r + c;
      }
    }
  }
  uint8_t At(int x, int y) const {
    return static_cast<uint8_t>(words[static_cast<unsigned>(y) & 7] >> (8 * (x & 7)));
  }
  uint32_t WideAt(int x, int y) const {
    return eights[static_cast<unsigned>(y) & 7][static_cast<unsigned>(x) & 7];
  }
};

// A sweep that fills, against pixels painted one by one: the rows that go on
// take the pattern where the news are, the row that stops it and every other
// pixel stay. One run of news at every width step up to three words and more,
// starting at a row's first pixel, ending at its last, across a word's end or
// anywhere; read up or down the picture.
TEST(FloodRows, SweepsThatFillPaintTheNewsOfTheRowsThatGoOnAndNothingElse) {
  std::mt19937 rng(17);
  constexpr uint32_t kWideBorder = 0x03102030u;
  const TestPatterns pattern;
  OnEveryBorderPath([&] {
    for (int n = 1; n <= 260; ++n) {
      for (int where = 0; where < 4; ++where) {
        const int words = (n + 63) / 64, count = 1 + static_cast<int>(rng() % 6);
        const auto w = static_cast<size_t>(n);
        int a = 0, b = 0;
        const int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
        switch (where) {
          case 0:  // from the first pixel
            b = len - 1;
            break;
          case 1:  // to the last
            a = n - len;
            b = n - 1;
            break;
          case 2:  // across the end of a word, where there is one
            a = std::max(0, std::min(n - 1, 64 * (1 + static_cast<int>(rng() % 3)) - 1 -
                                                static_cast<int>(rng() % 3)));
            b = std::min(n - 1, a + static_cast<int>(rng() % 4));
            break;
          default:
            a = static_cast<int>(rng() % w);
            b = a + static_cast<int>(rng() % static_cast<unsigned>(n - a));
        }
        std::vector<uint64_t> within(static_cast<size_t>(words)), beside(within.size());
        std::vector<uint8_t> narrow(w * static_cast<size_t>(count));
        std::vector<uint32_t> wide(narrow.size());
        for (int x = 0; x < n; ++x) {
          const bool in = x >= a && x <= b, next_to = x == a - 1 || x == b + 1;
          if (in) within[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
          if (next_to) beside[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
          for (int y = 0; y < count; ++y) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x);
            const unsigned other = rng() % 3;
            narrow[at] = next_to ? 7 : in ? static_cast<uint8_t>(other) : other == 0 ? 7 : 1;
            wide[at] = next_to || (!in && other == 0) ? kWideBorder : 0x03102031u + other;
          }
        }
        const int stop = static_cast<int>(rng() % static_cast<unsigned>(count + 1));
        if (stop < count) {
          // The border inside the news, or an open pixel beside them.
          const bool inside = rng() % 2 == 0 || (a == 0 && b == n - 1);
          int x = a + static_cast<int>(rng() % static_cast<unsigned>(b - a + 1));
          if (!inside) x = a > 0 ? a - 1 : b + 1;
          const size_t at = static_cast<size_t>(stop) * w + static_cast<size_t>(x);
          narrow[at] = inside ? 7 : 2;
          wide[at] = inside ? kWideBorder : 0x03102031u;
        }
        const bool up = rng() % 2 == 0;
        const int y0 = static_cast<int>(rng() % 16);  // the first row's pattern row
        for (const bool is_wide : {false, true}) {
          SCOPED_TRACE(testing::Message() << (is_wide ? "32-bit" : "indices") << ", " << n
                                          << " pixels, news " << a << ".." << b << ", " << count
                                          << " rows " << (up ? "up" : "down") << ", stop " << stop);
          // Rows laid out in the order read, and what they must become.
          std::vector<uint8_t> laid(narrow.size()), want_laid;
          std::vector<uint32_t> laid32(wide.size()), want_laid32;
          for (int y = 0; y < count; ++y) {
            const size_t to =
                up ? w * static_cast<size_t>(count - 1 - y) : w * static_cast<size_t>(y);
            std::copy_n(narrow.begin() + static_cast<ptrdiff_t>(w) * y, n,
                        laid.begin() + static_cast<ptrdiff_t>(to));
            std::copy_n(wide.begin() + static_cast<ptrdiff_t>(w) * y, n,
                        laid32.begin() + static_cast<ptrdiff_t>(to));
          }
          want_laid = laid;
          want_laid32 = laid32;
          for (int y = 0; y < std::min(stop, count); ++y) {
            const size_t row =
                up ? w * static_cast<size_t>(count - 1 - y) : w * static_cast<size_t>(y);
            const int pattern_row = y0 + (up ? -y : y) + 16;
            for (int x = a; x <= b; ++x) {
              want_laid[row + static_cast<size_t>(x)] = pattern.At(x, pattern_row);
              want_laid32[row + static_cast<size_t>(x)] = pattern.WideAt(x, pattern_row);
            }
          }
          // The words each row read must give: its border, with the news once it goes on.
          std::vector<std::vector<uint64_t>> want_words(static_cast<size_t>(count));
          for (int y = 0; y < count; ++y) {
            auto& m = want_words[static_cast<size_t>(y)];
            m.assign(static_cast<size_t>(words), 0);
            for (int x = 0; x < 64 * words; ++x) {
              const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
              const bool border = x >= n || (is_wide ? wide[i] == kWideBorder : narrow[i] == 7);
              if (border) m[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
            }
            for (int k = 0; k < words && y < stop; ++k)
              m[static_cast<size_t>(k)] |= within[static_cast<size_t>(k)];
          }
          std::vector<uint64_t> out(static_cast<size_t>(words * count));
          const ptrdiff_t out_step = up ? -words : words;
          uint64_t* first_out = out.data() + (up ? words * (count - 1) : 0);
          const ptrdiff_t in_step = up ? -n : n;
          const size_t first_row = up ? w * static_cast<size_t>(count - 1) : 0;
          // Without a fill first: the same words, no pixel changed.
          const int bare = is_wide
                               ? gfx::detail::SweepRows(laid32.data() + first_row, in_step,
                                                        first_out, out_step, count, n, kWideBorder,
                                                        within.data(), beside.data(), words)
                               : gfx::detail::SweepRows(laid.data() + first_row, in_step, first_out,
                                                        out_step, count, n, uint8_t{7},
                                                        within.data(), beside.data(), words);
          ASSERT_EQ(bare, std::min(stop, count));
          for (int y = 0; y <= std::min(stop, count - 1); ++y) {
            for (int k = 0; k < words; ++k) {
              ASSERT_EQ(first_out[out_step * y + k],
                        want_words[static_cast<size_t>(y)][static_cast<size_t>(k)])
                  << "row " << y << " word " << k;
            }
          }
          int taken = 0;
          if (is_wide) {
            const gfx::detail::SweepFill fill{laid32.data() + first_row, y0 + 16, up ? -1 : 1,
                                              pattern.words, pattern.eights};
            taken = gfx::detail::SweepRows(laid32.data() + first_row, in_step, first_out, out_step,
                                           count, n, kWideBorder, within.data(), beside.data(),
                                           words, &fill);
            ASSERT_EQ(laid32, want_laid32);
          } else {
            const gfx::detail::SweepFill fill{laid.data() + first_row, y0 + 16, up ? -1 : 1,
                                              pattern.words, pattern.eights};
            taken =
                gfx::detail::SweepRows(laid.data() + first_row, in_step, first_out, out_step, count,
                                       n, uint8_t{7}, within.data(), beside.data(), words, &fill);
            ASSERT_EQ(laid, want_laid);
          }
          ASSERT_EQ(taken, std::min(stop, count));
        }
      }
    }
  });
}

// Fills in place against a breadth-first search of the picture as it was:
// every pixel of the region takes the pattern in the phase of the rectangle's
// left edge, every other pixel stays, even when the fill leaves the border's
// colour. Pictures of noise; mazes of corridors with teeth at every spacing
// and offset, whose narrow strips lie inside one word or across two; walls
// with gaps; every width class, rectangles anywhere.
TEST(FloodRows, FillsInPlaceMatchABreadthFirstSearch) {
  std::mt19937 rng(18);
  gfx::detail::FloodScratch scratch;
  constexpr uint32_t kBorder = 0x03000009u;
  OnEveryBorderPath([&] {
    for (int trial = 0; trial < 900; ++trial) {
      const int w = 1 + static_cast<int>(rng() % 300), h = 1 + static_cast<int>(rng() % 80);
      std::vector<uint32_t> px(static_cast<size_t>(w * h));
      auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y * w + x)]; };
      const unsigned kind = static_cast<unsigned>(trial) % 3;
      for (uint32_t& p : px) p = kind == 0 && rng() % 4 == 0 ? kBorder : 0x03000000u | (rng() % 3);
      if (kind == 1) {
        // Corridors between walls, teeth hanging from either wall.
        const int high = 3 + static_cast<int>(rng() % 10), gap = 1 + static_cast<int>(rng() % 40);
        const int offset = static_cast<int>(rng() % 64);
        for (int y = high; y < h; y += high + 1) {
          const bool left = (y / (high + 1)) % 2 == 0;
          for (int x = 0; x < w; ++x) {
            if (left ? x < w - 3 : x >= 3) at(x, y) = kBorder;
          }
          for (int x = offset % (gap + 1), i = 0; x < w; x += gap + 1, ++i) {
            const int reach = 1 + static_cast<int>(rng() % static_cast<unsigned>(high));
            for (int r = 0; r < reach; ++r) {
              const int ty = i % 2 == 0 ? y - high + r : y - 1 - r;
              if (ty >= 0) at(x, ty) = kBorder;
            }
          }
        }
      } else if (kind == 2) {
        const int walls = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < walls; ++i) {
          const int x = static_cast<int>(rng() % static_cast<unsigned>(w));
          for (int y = 0; y < h; ++y) {
            if (rng() % 16 != 0) at(x, y) = kBorder;
          }
        }
      }
      gfx::detail::FloodArea a{nullptr, 0, 0, 0, w - 1, h - 1};
      if (trial % 2 == 1) {
        a.x0 = static_cast<int32_t>(rng() % static_cast<unsigned>(w));
        a.y0 = static_cast<int32_t>(rng() % static_cast<unsigned>(h));
        a.x1 = a.x0 + static_cast<int32_t>(rng() % static_cast<unsigned>(w - a.x0));
        a.y1 = a.y0 + static_cast<int32_t>(rng() % static_cast<unsigned>(h - a.y0));
      }
      const int sx = static_cast<int>(rng() % static_cast<unsigned>(w));
      const int sy = static_cast<int>(rng() % static_cast<unsigned>(h));
      const auto region = ReferenceRegion(px, w, a, sx, sy, kBorder);
      // Now and then the fill leaves the border's colour itself.
      const bool as_border = trial % 5 == 0;
      const TestPatterns pattern = as_border ? TestPatterns(9, kBorder) : TestPatterns();
      std::vector<uint8_t> narrow(px.size());
      for (size_t i = 0; i < px.size(); ++i) narrow[i] = static_cast<uint8_t>(px[i]);
      for (const bool wide : {false, true}) {
        std::vector<uint8_t> got = narrow, want = narrow;
        std::vector<uint32_t> got32 = px, want32 = px;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            if (region[static_cast<size_t>(y * w + x)] == 0) continue;
            want[static_cast<size_t>(y * w + x)] = pattern.At(x - a.x0, y);
            want32[static_cast<size_t>(y * w + x)] = pattern.WideAt(x - a.x0, y);
          }
        }
        a.wide = wide;
        auto* pixels = wide ? reinterpret_cast<uint8_t*>(got32.data()) : got.data();
        a.pixels = pixels;
        a.stride = static_cast<size_t>(w) * (wide ? 4 : 1);
        gfx::detail::FloodPaintRows(a, sx, sy, wide ? kBorder : 9u, scratch,
                                    {pixels, &pattern.words, &pattern.eights});
        SCOPED_TRACE(testing::Message() << (wide ? "32-bit" : "indices") << " trial " << trial
                                        << ", " << w << "x" << h << " seed " << sx << "," << sy);
        if (wide) {
          ASSERT_EQ(got32, want32);
        } else {
          ASSERT_EQ(got, want);
        }
      }
    }
  });
}

}  // namespace
