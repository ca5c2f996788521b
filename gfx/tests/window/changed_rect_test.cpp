// The changed rectangle and the first and last differing bytes it is found from,
// for differences at every place around the eight-byte steps.
#include "graphics/changed_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
using gfx::detail::ChangedRect;
using gfx::detail::EndOfDifference;
using gfx::detail::FirstDifference;
using gfx::detail::FrameView;
using gfx::detail::PixelKind;
using gfx::detail::Rect;

// Compares pairs of buffers that differ only at places the test picked, so the right answer is
// known beforehand. The first test covers the byte searches on single runs, the other two the
// rectangle found for whole frames, first with one byte a pixel and then with four. Equal input is
// checked too: the searches give n and 0, and the rectangle is empty.
TEST(Difference, FirstAndLastAtEveryPlace) {
  for (int n : {0, 1, 7, 8, 9, 16, 23, 640}) {
    std::vector<uint8_t> a(static_cast<size_t>(n), 5);
    EXPECT_EQ(FirstDifference(a.data(), a.data(), n), n);
    EXPECT_EQ(EndOfDifference(a.data(), a.data(), n), 0);
    for (int i = 0; i < n; ++i) {
      // Starting at j = i covers a single differing byte: 7 overwrites 6, and both differ from the
      // 5 in a. The end is one past the last difference, hence j + 1.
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
  // Each side may come from a different pixel: in the third case x runs from 3 to 100 and y from
  // 10 to 30, giving 98 x 21.
  const Case cases[] = {
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{639, 479}}, {639, 479, 1, 1}},
      {{{100, 10}, {3, 20}, {9, 30}}, {3, 10, 98, 21}},
      {{{8, 5}, {15, 5}, {7, 6}, {16, 7}}, {7, 5, 10, 3}},
      {{{0, 200}, {639, 200}}, {0, 200, 640, 1}},
  };
  constexpr int kWidth = 640;
  std::vector<uint8_t> a(size_t{kWidth} * 480);
  // This view stays valid for all cases because a is refilled in place and never resized; b is a
  // new vector each time, so its view is made inside the loop.
  const FrameView va{kWidth, 480, PixelKind::kIndexed, a.data()};
  for (const Case& c : cases) {
    std::fill(a.begin(), a.end(), uint8_t{1});
    std::vector<uint8_t> b = a;
    const FrameView vb{kWidth, 480, PixelKind::kIndexed, b.data()};
    EXPECT_TRUE(ChangedRect(va, vb).Empty());
    for (auto [x, y] : c.pixels) b[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 9;
    Rect got = ChangedRect(va, vb);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.w, c.want.w);
    EXPECT_EQ(got.h, c.want.h);
  }
}

// Four bytes a pixel: a change in any byte of a pixel takes in the whole pixel,
// on frames of odd sizes.
TEST(Difference, ChangedRectOfRgbFramesCoversWholePixels) {
  struct Case {
    int width, height;
    int x, y, byte;
    Rect want;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 2, {0, 0, 1, 1}},
      {3, 5, 2, 4, 0, {2, 4, 1, 1}},
      {17, 3, 9, 1, 3, {9, 1, 1, 1}},
      {1920, 2, 1919, 1, 1, {1919, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a(static_cast<size_t>(c.width) * c.height * 4, 7);
    std::vector<uint8_t> b = a;
    // In the 17-wide case this is byte (1 * 17 + 9) * 4 + 3 = 107, the last byte of pixel (9, 1).
    b[(static_cast<size_t>(c.y) * c.width + c.x) * 4 + c.byte] = 8;
    const FrameView va{c.width, c.height, PixelKind::kRgb, a.data()};
    const FrameView vb{c.width, c.height, PixelKind::kRgb, b.data()};
    Rect got = ChangedRect(va, vb);
    EXPECT_EQ(got.x, c.want.x) << c.width;
    EXPECT_EQ(got.y, c.want.y) << c.width;
    EXPECT_EQ(got.w, c.want.w) << c.width;
    EXPECT_EQ(got.h, c.want.h) << c.width;
  }
}

}  // namespace
