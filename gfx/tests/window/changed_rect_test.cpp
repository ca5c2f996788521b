// The changed rectangle and the first and last differing bytes it is found from,
// for differences at every place around the eight-byte steps.
#include "recording/changed_rect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using gfx::detail::ChangedRect;
using gfx::detail::EndOfDifference;
using gfx::detail::FirstDifference;
using gfx::detail::kWidth;
using gfx::detail::Pixels;
using gfx::detail::Rect;

TEST(Difference, FirstAndLastAtEveryPlace) {
  for (int n : {0, 1, 7, 8, 9, 16, 23, 640}) {
    std::vector<uint8_t> a(static_cast<size_t>(n), 5);
    EXPECT_EQ(FirstDifference(a.data(), a.data(), n), n);
    EXPECT_EQ(EndOfDifference(a.data(), a.data(), n), 0);
    for (int i = 0; i < n; ++i) {
      for (int j = i; j < n; j += 3) {
        std::vector<uint8_t> b = a;
        b[static_cast<size_t>(i)] = 6;
        b[static_cast<size_t>(j)] = 7;
        ASSERT_EQ(FirstDifference(a.data(), b.data(), n), i) << n << " " << i << " " << j;
        ASSERT_EQ(EndOfDifference(a.data(), b.data(), n), j + 1) << n << " " << i << " " << j;
      }
    }
  }
}

TEST(Difference, ChangedRectBoundsEveryChangedPixel) {
  struct Case {
    std::vector<std::pair<int, int>> pixels;
    Rect want;
  };
  const Case cases[] = {
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{639, 479}}, {639, 479, 1, 1}},
      {{{100, 10}, {3, 20}, {9, 30}}, {3, 10, 98, 21}},
      {{{8, 5}, {15, 5}, {7, 6}, {16, 7}}, {7, 5, 10, 3}},
      {{{0, 200}, {639, 200}}, {0, 200, 640, 1}},
  };
  auto a = std::make_unique<Pixels>();
  auto b = std::make_unique<Pixels>();
  for (const Case& c : cases) {
    a->fill(1);
    *b = *a;
    EXPECT_TRUE(ChangedRect(*a, *b).Empty());
    for (auto [x, y] : c.pixels) (*b)[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 9;
    Rect got = ChangedRect(*a, *b);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.w, c.want.w);
    EXPECT_EQ(got.h, c.want.h);
  }
}

}  // namespace
