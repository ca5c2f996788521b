// The part of the picture that changed between two frame buffers, which is all a
// recording frame stores and all a window redraws.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "graphics/framebuffer.h"

namespace gfx::detail {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

inline Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  int x0 = std::min(a.x, b.x);
  int y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w);
  int y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The index of the first byte in which a and b differ, n when they agree.
// Eight bytes a step: the rectangles are found on every present and sample.
inline int FirstDifference(const uint8_t* a, const uint8_t* b, int n) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t x = 0;
      uint64_t y = 0;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return i + std::countr_zero(x ^ y) / 8;
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The index just past the last byte in which a and b differ, 0 when they agree.
inline int EndOfDifference(const uint8_t* a, const uint8_t* b, int n) {
  int i = n;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i >= 8; i -= 8) {
      uint64_t x = 0;
      uint64_t y = 0;
      std::memcpy(&x, a + i - 8, 8);
      std::memcpy(&y, b + i - 8, 8);
      if (x != y) return i - std::countl_zero(x ^ y) / 8;
    }
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

// The smallest rectangle outside which a and b agree; empty when they are equal.
inline Rect ChangedRect(const Pixels& a, const Pixels& b) {
  auto row = [](const Pixels& p, int y) { return &p[static_cast<size_t>(y) * kWidth]; };
  auto row_differs = [&](int y) { return std::memcmp(row(a, y), row(b, y), kWidth) != 0; };
  int top = 0;
  while (top < kHeight && !row_differs(top)) ++top;
  if (top == kHeight) return {};
  int bottom = kHeight - 1;
  while (!row_differs(bottom)) --bottom;
  int left = kWidth;
  int end = 0;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* ra = row(a, y);
    const uint8_t* rb = row(b, y);
    // Only what lies outside the columns found so far can widen them.
    left = FirstDifference(ra, rb, left);
    end = std::max(end, end + EndOfDifference(ra + end, rb + end, kWidth - end));
  }
  return {left, top, end - left, bottom - top + 1};
}

// Copies rect r of from into to.
inline void CopyRect(const Pixels& from, Pixels& to, const Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(r.x);
    std::memcpy(&to[at], &from[at], static_cast<size_t>(r.w));
  }
}

}  // namespace gfx::detail
