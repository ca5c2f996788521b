// The colours of RGB frames in a GIF's table: exact up to 256, else a median
// cut whose error stays small on gradients, the same every time.
#include "recording/rgb_quantiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {
using gfx::detail::QuantisedImage;
using gfx::detail::QuantiseRgb;
using gfx::detail::Rgb;

// Pixels as an RGB frame holds them, the unused byte set to show it is ignored.
std::vector<uint8_t> Pixels(const std::vector<Rgb>& colours) {
  std::vector<uint8_t> bytes;
  for (const Rgb& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b, 0xEE});
  return bytes;
}

QuantisedImage Quantise(const std::vector<Rgb>& colours) {
  const std::vector<uint8_t> bytes = Pixels(colours);
  QuantisedImage out;
  QuantiseRgb(bytes.data(), colours.size(), out);
  return out;
}

int Error(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgb Random(std::mt19937& random) {
  return {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
          static_cast<uint8_t>(random())};
}

TEST(RgbQuantiser, UpTo256ColoursAreKeptExactlyInASortedTable) {
  std::mt19937 random(5);
  struct Case {
    std::string what;
    std::vector<Rgb> pixels;
  };
  std::vector<Case> cases = {
      {"one pixel", {{1, 2, 3}}}, {"one colour", {}}, {"two", {}}, {"256", {}}};
  cases[1].pixels.assign(1000, Rgb{200, 0, 9});
  for (int i = 0; i < 300; ++i) cases[2].pixels.push_back(i % 3 == 0 ? Rgb{9, 9, 9} : Rgb{0, 0, 1});
  // Every grey level, shuffled and repeated.
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 256; ++v) {
      cases[3].pixels.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(v), 7});
    }
  }
  std::shuffle(cases[3].pixels.begin(), cases[3].pixels.end(), random);
  for (const Case& c : cases) {
    const QuantisedImage q = Quantise(c.pixels);
    EXPECT_TRUE(q.exact) << c.what;
    ASSERT_EQ(q.indices.size(), c.pixels.size()) << c.what;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      ASSERT_LT(q.indices[i], q.colours.size()) << c.what;
      ASSERT_EQ(q.colours[q.indices[i]], c.pixels[i]) << c.what << ", pixel " << i;
    }
    EXPECT_TRUE(std::is_sorted(q.colours.begin(), q.colours.end(), [](Rgb a, Rgb b) {
      return (a.b << 16 | a.g << 8 | a.r) < (b.b << 16 | b.g << 8 | b.r);
    })) << c.what;
    EXPECT_TRUE(std::adjacent_find(q.colours.begin(), q.colours.end()) == q.colours.end())
        << c.what << ": a colour twice";
  }
}

TEST(RgbQuantiser, NoPixelsGiveAnEmptyTable) {
  QuantisedImage q;
  q.colours.push_back({1, 1, 1});
  QuantiseRgb(nullptr, 0, q);
  EXPECT_TRUE(q.colours.empty());
  EXPECT_TRUE(q.indices.empty());
}

// Above 256 colours: 255 at most (one index left free), each pixel near its
// own colour. The bounds are what the cells of 5 bits and 255 boxes give.
TEST(RgbQuantiser, MoreColoursAreCutWithinAStatedError) {
  std::mt19937 random(11);
  struct Case {
    std::string what;
    std::vector<Rgb> pixels;
    int max_error;      // per channel, any pixel
    double mean_error;  // per channel, over the pixels
  };
  std::vector<Case> cases;
  // Red across, green down, blue with both: 640 x 480, as a gradient program.
  Case plane{"a gradient in three channels", {}, 20, 4.0};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      plane.pixels.push_back({static_cast<uint8_t>(x * 255 / 639),
                              static_cast<uint8_t>(y * 255 / 479),
                              static_cast<uint8_t>((x + y) * 255 / 1118)});
    }
  }
  cases.push_back(plane);
  // A hue ramp: a line through the colour cube, fewer cells than boxes.
  Case hue{"a hue ramp", {}, 6, 1.0};
  for (int x = 0; x < 1530; ++x) {
    const int part = x / 255;
    const auto v = static_cast<uint8_t>(x % 255);
    const auto down = static_cast<uint8_t>(255 - v);
    const Rgb steps[] = {{255, v, 0},    {down, 255, 0}, {0, 255, v},
                         {0, down, 255}, {v, 0, 255},    {255, 0, down}};
    hue.pixels.push_back(steps[part]);
  }
  cases.push_back(hue);
  // Noise over the whole cube: the worst case, bounded all the same.
  Case noise{"noise", {}, 40, 12.0};
  for (int i = 0; i < 100000; ++i) noise.pixels.push_back(Random(random));
  cases.push_back(noise);
  // 257 colours: one too many for an exact table.
  Case one_more{"257 colours", {}, 4, 1.0};
  for (int i = 0; i < 257; ++i) {
    one_more.pixels.push_back({static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0});
  }
  cases.push_back(one_more);

  for (const Case& c : cases) {
    const QuantisedImage q = Quantise(c.pixels);
    EXPECT_FALSE(q.exact) << c.what;
    EXPECT_LE(q.colours.size(), 255u) << c.what;
    ASSERT_EQ(q.indices.size(), c.pixels.size()) << c.what;
    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      ASSERT_LT(q.indices[i], q.colours.size()) << c.what;
      const Rgb& got = q.colours[q.indices[i]];
      worst = std::max(worst, Error(got, c.pixels[i]));
      sum += (std::abs(got.r - c.pixels[i].r) + std::abs(got.g - c.pixels[i].g) +
              std::abs(got.b - c.pixels[i].b)) /
             3.0;
    }
    EXPECT_LE(worst, c.max_error) << c.what;
    EXPECT_LE(sum / static_cast<double>(c.pixels.size()), c.mean_error) << c.what;
  }
}

// The same pixels give the same table and indices, whatever came before
// (the counts are kept between frames).
TEST(RgbQuantiser, IsTheSameEveryTime) {
  std::mt19937 random(3);
  std::vector<Rgb> first;
  std::vector<Rgb> other;
  for (int i = 0; i < 20000; ++i) first.push_back(Random(random));
  for (int i = 0; i < 5000; ++i)
    other.push_back({static_cast<uint8_t>(i), 3, static_cast<uint8_t>(i / 7)});
  const QuantisedImage a = Quantise(first);
  const QuantisedImage between = Quantise(other);
  const QuantisedImage b = Quantise(first);
  EXPECT_EQ(a.colours, b.colours);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_FALSE(between.colours.empty());
}

}  // namespace
