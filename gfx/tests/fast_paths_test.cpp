// Bar, text and image blocks against pixel-at-a-time twins, over random
// rectangles, positions and clipping at every edge of the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "graphics/fonts/font8x8.h"
#include "graphics/patterns.h"
#include "graphics/plane_packing.h"

namespace gfx {
namespace {

constexpr int kW = 640, kH = 480;
using Pixels = std::vector<uint8_t>;

Pixels ScreenNow() {
  auto s = testing::Screen();
  return {s.begin(), s.end()};
}

int16_t Coord(std::mt19937& rng, int limit) {
  return static_cast<int16_t>(static_cast<int>(rng() % (limit + 80)) - 40);
}

// A busy screen, so that copies and clipping show.
void Scribble(std::mt19937& rng) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(rng() & 15));
    }
  }
}

class FastPaths : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartGraphics({.transfer_speed = 0}); }
  std::mt19937 rng_{4242};
};

TEST_F(FastPaths, BarsMatchPixelByPixelFilling) {
  Scribble(rng_);
  for (int trial = 0; trial < 400; ++trial) {
    const auto pattern = static_cast<uint16_t>(rng_() % 12);
    const auto color = static_cast<uint16_t>(rng_() % 16);
    SetFillStyle(pattern, color);
    const int16_t x1 = Coord(rng_, kW), y1 = Coord(rng_, kH);
    const int16_t x2 = Coord(rng_, kW), y2 = Coord(rng_, kH);
    Pixels want = ScreenNow();
    const auto& bits = detail::FillPatternBits(pattern);
    for (int y = std::max(0, int{std::min(y1, y2)}); y <= std::min(kH - 1, int{std::max(y1, y2)});
         ++y) {
      for (int x = std::max(0, int{std::min(x1, x2)}); x <= std::min(kW - 1, int{std::max(x1, x2)});
           ++x) {
        const bool set = (bits[static_cast<size_t>(y & 7)] >> (7 - (x & 7))) & 1;
        want[static_cast<size_t>(y * kW + x)] = set ? static_cast<uint8_t>(color) : 0;
      }
    }
    Bar(x1, y1, x2, y2);
    ASSERT_EQ(ScreenNow(), want) << "Bar(" << x1 << "," << y1 << "," << x2 << "," << y2
                                 << ") pattern " << pattern;
  }
}

TEST_F(FastPaths, TextMatchesPixelByPixelGlyphs) {
  Scribble(rng_);
  for (int trial = 0; trial < 400; ++trial) {
    std::string text(rng_() % 24, ' ');
    for (char& c : text) c = static_cast<char>(rng_() % 256);
    const auto color = static_cast<uint16_t>(rng_() % 16);
    SetColor(color);
    const int16_t x = Coord(rng_, kW), y = Coord(rng_, kH);
    Pixels want = ScreenNow();
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t* glyph = detail::kFont8x8[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
          const int px = x + static_cast<int>(8 * i) + c, py = y + r;
          if (px < 0 || px >= kW || py < 0 || py >= kH || ((glyph[r] >> (7 - c)) & 1) == 0)
            continue;
          want[static_cast<size_t>(py * kW + px)] = static_cast<uint8_t>(color);
        }
      }
    }
    OutTextXY(x, y, text);
    ASSERT_EQ(ScreenNow(), want) << "OutTextXY(" << x << "," << y << ") of " << text.size();
  }
}

// The block layout, one pixel at a time.
std::vector<uint8_t> ReferenceBlock(const Pixels& screen, int x1, int y1, int w, int h) {
  const int pb = (w + 7) / 8;
  std::vector<uint8_t> b(6 + static_cast<size_t>(4 * pb * h), 0);
  b[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  b[1] = static_cast<uint8_t>((w - 1) >> 8);
  b[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  b[3] = static_cast<uint8_t>((h - 1) >> 8);
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < w; ++i) {
      const int x = x1 + i, y = y1 + r;
      const uint8_t c = (x < 0 || x >= kW || y < 0 || y >= kH) ? 0 : screen[size_t(y * kW + x)];
      for (int k = 0; k < 4; ++k) {
        if ((c >> k) & 1) b[6 + size_t((r * 4 + k) * pb + i / 8)] |= uint8_t(0x80 >> (i & 7));
      }
    }
  }
  return b;
}

// What PutImage should leave: the block's pixels read one at a time, each met
// with the screen's by the mode, inside the clip rectangle (screen coordinates,
// inclusive) only.
Pixels PutPixelByPixel(Pixels screen, const std::vector<uint8_t>& block, int sx, int sy,
                       uint16_t mode, int x0, int y0, int x1, int y1) {
  const int w = block[0] + 256 * block[1] + 1, h = block[2] + 256 * block[3] + 1;
  const int pb = (w + 7) / 8;
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < w; ++i) {
      const int x = sx + i, y = sy + r;
      if (x < x0 || x > x1 || y < y0 || y > y1) continue;
      uint8_t c = 0;
      for (int k = 0; k < 4; ++k) {
        c |= uint8_t(((block[6 + size_t((r * 4 + k) * pb + i / 8)] >> (7 - (i & 7))) & 1) << k);
      }
      uint8_t& d = screen[size_t(y * kW + x)];
      switch (mode) {
        case kXorPut:
          d = d ^ c;
          break;
        case kOrPut:
          d = d | c;
          break;
        case kAndPut:
          d = d & c;
          break;
        case kNotPut:
          d = static_cast<uint8_t>(~c & 0x0F);
          break;
        default:
          d = c;
      }
    }
  }
  return screen;
}

// Each image transfer test runs on every plane packing this CPU has; a path it
// lacks is skipped.
struct NamedPath {
  detail::PlanePath path;
  const char* name;

  friend void PrintTo(const NamedPath& p, std::ostream* os) { *os << p.name; }
};
constexpr NamedPath kPlanePaths[] = {{detail::PlanePath::kFastest, "Fastest"},
                                     {detail::PlanePath::kGfni, "Gfni"},
                                     {detail::PlanePath::kAvx512, "Avx512"},
                                     {detail::PlanePath::kAvx2, "Avx2"},
                                     {detail::PlanePath::kSse2, "Sse2"},
                                     {detail::PlanePath::kPortable, "Portable"}};

class ImagePaths : public FastPaths, public ::testing::WithParamInterface<NamedPath> {
 protected:
  void SetUp() override {
    FastPaths::SetUp();
    if (!detail::UsePlanePath(GetParam().path)) GTEST_SKIP() << "the CPU lacks this path";
  }
  void TearDown() override { detail::UsePlanePath(detail::PlanePath::kFastest); }
};

INSTANTIATE_TEST_SUITE_P(EveryPlanePath, ImagePaths, ::testing::ValuesIn(kPlanePaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ImagePaths, GetImageAndPutImageMatchTheLayoutPixelByPixel) {
  for (int trial = 0; trial < 300; ++trial) {
    if (trial % 25 == 0) Scribble(rng_);
    // Wide enough for the longest runs of the fast paths and the ragged ends after them.
    const int w = 1 + static_cast<int>(rng_() % 320), h = 1 + static_cast<int>(rng_() % 24);
    const int16_t x1 = Coord(rng_, kW), y1 = Coord(rng_, kH);
    const Pixels before = ScreenNow();
    const std::vector<uint8_t> want = ReferenceBlock(before, x1, y1, w, h);
    std::vector<uint8_t> got(want.size());
    GetImage(x1, y1, static_cast<int16_t>(x1 + w - 1), static_cast<int16_t>(y1 + h - 1), got);
    ASSERT_EQ(got, want) << "GetImage at " << x1 << "," << y1 << " " << w << "x" << h;

    // Put it back elsewhere in a random mode; compare with the block read pixel by pixel.
    const int16_t px = Coord(rng_, kW), py = Coord(rng_, kH);
    const auto mode = static_cast<uint16_t>(rng_() % 6);
    SetFillStyle(static_cast<uint16_t>(rng_() % 12), static_cast<uint16_t>(rng_() % 16));
    Bar(Coord(rng_, kW), Coord(rng_, kH), Coord(rng_, kW), Coord(rng_, kH));
    const Pixels expect = PutPixelByPixel(ScreenNow(), want, px, py, mode, 0, 0, kW - 1, kH - 1);
    PutImage(px, py, want, mode);
    ASSERT_EQ(ScreenNow(), expect)
        << "PutImage at " << px << "," << py << " " << w << "x" << h << " mode " << mode;
  }
}

// Each plane packing straight against the portable one, on pixels with every
// bit set at random (only the low four count), on every group count up to a few
// runs of the widest step with each ragged end, and planes further apart than
// the groups. Nothing outside the groups' bytes may change.
TEST_P(ImagePaths, PlanePackingGivesThePortableBytes) {
  std::mt19937 rng(99);
  for (size_t groups = 0; groups <= 70; ++groups) {
    for (int trial = 0; trial < 12; ++trial) {
      const size_t plane_bytes = groups + rng() % 3;
      std::vector<uint8_t> pixels(8 * groups);
      for (uint8_t& p : pixels) p = static_cast<uint8_t>(rng());
      std::vector<uint8_t> planes(4 * plane_bytes + 1);
      for (uint8_t& b : planes) b = static_cast<uint8_t>(rng());
      std::vector<uint8_t> packed[2] = {planes, planes};
      std::vector<uint8_t> unpacked[2] = {pixels, pixels};
      for (int portable = 0; portable < 2; ++portable) {
        ASSERT_TRUE(
            detail::UsePlanePath(portable == 1 ? detail::PlanePath::kPortable : GetParam().path));
        detail::PackPlanes(pixels.data(), groups, packed[portable].data(), plane_bytes);
        detail::UnpackPlanes(planes.data(), groups, plane_bytes, unpacked[portable].data());
      }
      ASSERT_EQ(packed[0], packed[1]) << groups << " groups, planes " << plane_bytes << " apart";
      ASSERT_EQ(unpacked[0], unpacked[1])
          << groups << " groups, planes " << plane_bytes << " apart";
    }
  }
}

// Each unpacking onto pixels against the portable unpacking and the operation
// done byte by byte, on pixels and planes with every bit set at random, on every
// group count up to a few runs of the widest step with each ragged end. Nothing
// before or past the groups' pixels may change.
TEST_P(ImagePaths, UnpackingOntoPixelsMeetsThemByteByByte) {
  constexpr detail::PlaneOp kOps[] = {detail::PlaneOp::kCopy, detail::PlaneOp::kXor,
                                      detail::PlaneOp::kOr, detail::PlaneOp::kAnd,
                                      detail::PlaneOp::kNot};
  constexpr size_t kSlack = 64;
  std::mt19937 rng(31);
  for (const detail::PlaneOp op : kOps) {
    for (size_t groups = 0; groups <= 70; ++groups) {
      for (int trial = 0; trial < 6; ++trial) {
        const size_t plane_bytes = groups + rng() % 3;
        std::vector<uint8_t> planes(4 * plane_bytes + 1);
        for (uint8_t& b : planes) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> place(kSlack + 8 * groups + kSlack);
        for (uint8_t& p : place) p = static_cast<uint8_t>(rng());

        ASSERT_TRUE(detail::UsePlanePath(detail::PlanePath::kPortable));
        std::vector<uint8_t> unpacked(8 * groups);
        detail::UnpackPlanes(planes.data(), groups, plane_bytes, unpacked.data());
        std::vector<uint8_t> want = place;
        for (size_t i = 0; i < unpacked.size(); ++i) {
          uint8_t& d = want[kSlack + i];
          const uint8_t c = unpacked[i];
          switch (op) {
            case detail::PlaneOp::kXor:
              d = d ^ c;
              break;
            case detail::PlaneOp::kOr:
              d = d | c;
              break;
            case detail::PlaneOp::kAnd:
              d = d & c;
              break;
            case detail::PlaneOp::kNot:
              d = static_cast<uint8_t>(~c & 0x0F);
              break;
            case detail::PlaneOp::kCopy:
              d = c;
          }
        }

        ASSERT_TRUE(detail::UsePlanePath(GetParam().path));
        std::vector<uint8_t> got = place;
        detail::UnpackOnto(op)(planes.data(), groups, plane_bytes, got.data() + kSlack);
        ASSERT_EQ(got, want) << "operation " << static_cast<int>(op) << ", " << groups
                             << " groups, planes " << plane_bytes << " apart";
      }
    }
  }
}

// Every put mode (and an unknown one, which copies) at the places where a row's
// ends fall: widths beside each step of the unpacking forms (8 to 64 pixels),
// every alignment on the screen, cut at each edge of the screen and of a
// viewport, both ends within one group of 8, and wholly off the screen. The
// blocks' bits are all random, so bits past the width must not show.
TEST_P(ImagePaths, PutModesMatchPixelByPixelAtEveryEdge) {
  struct Place {
    const char* what;
    int x, y;        // in the viewport; the image's half width is taken from x where marked
    bool half_left;  // the image's middle at x
    int left = 0, top = 0, right = kW - 1, bottom = kH - 1;  // a clipping viewport
  };
  const Place places[] = {
      {"inside", 96, 40, false},
      {"inside, 1 past a group", 97, 41, false},
      {"inside, 3 past a group", 99, 42, false},
      {"inside, 7 past a group", 103, 43, false},
      {"cut by the right edge", kW, 50, true},
      {"cut by the left edge", -3, 60, true},
      {"cut by the top edge", 20, -2, false},
      {"cut by the bottom edge", 35, kH - 2, false},
      {"at the bottom right corner", kW - 5, kH - 1, false},
      {"off the screen", kW, 10, false},
      {"viewport cuts both ends", -5, -1, false, 37, 30, 301, 400},
      {"viewport cuts within one group", -3, 0, false, 203, 100, 205, 102},
      {"viewport cuts the left end only", -6, 3, false, 50, 200, kW - 1, kH - 1},
  };
  constexpr int kWidths[] = {1,  2,  3,  7,  8,  9,   15,  16,  17,  24,  31,
                             32, 33, 63, 64, 65, 127, 128, 129, 200, 257, 513};
  std::mt19937 rng(77);
  Scribble(rng);
  for (const int w : kWidths) {
    const int h = 3;
    std::vector<uint8_t> block(6 + static_cast<size_t>(4 * ((w + 7) / 8) * h));
    for (uint8_t& b : block) b = static_cast<uint8_t>(rng());
    block[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    block[1] = static_cast<uint8_t>((w - 1) >> 8);
    block[2] = static_cast<uint8_t>(h - 1);
    block[3] = 0;
    block[4] = block[5] = 0;
    for (const Place& at : places) {
      SetViewport(static_cast<int16_t>(at.left), static_cast<int16_t>(at.top),
                  static_cast<int16_t>(at.right), static_cast<int16_t>(at.bottom), true);
      const int x = at.x - (at.half_left ? w / 2 : 0);
      for (uint16_t mode = 0; mode <= 5; ++mode) {
        const Pixels want = PutPixelByPixel(ScreenNow(), block, at.left + x, at.top + at.y, mode,
                                            at.left, at.top, at.right, at.bottom);
        PutImage(static_cast<int16_t>(x), static_cast<int16_t>(at.y), block, mode);
        ASSERT_EQ(ScreenNow(), want) << at.what << ", " << w << " wide, mode " << mode;
      }
    }
  }
  SetViewport(0, 0, kW - 1, kH - 1, true);
}

// Column strips one or two groups wide, at every alignment, in and out.
TEST_P(ImagePaths, NarrowBlocksMatchTheLayoutPixelByPixel) {
  Scribble(rng_);
  const Pixels screen = ScreenNow();
  for (int w = 1; w <= 24; ++w) {
    for (int trial = 0; trial < 16; ++trial) {
      const int16_t x1 = Coord(rng_, kW), y1 = Coord(rng_, kH);
      const int h = 1 + static_cast<int>(rng_() % 40);
      const std::vector<uint8_t> want = ReferenceBlock(screen, x1, y1, w, h);
      std::vector<uint8_t> got(want.size());
      GetImage(x1, y1, static_cast<int16_t>(x1 + w - 1), static_cast<int16_t>(y1 + h - 1), got);
      ASSERT_EQ(got, want) << "GetImage at " << x1 << "," << y1 << " " << w << "x" << h;
      PutImage(x1, y1, got, kCopyPut);
      ASSERT_EQ(ScreenNow(), screen) << "PutImage at " << x1 << "," << y1 << " " << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace gfx
