// The part of the picture that changed between two frame buffers, which is all a
// recording frame stores and all a window redraws.
#pragma once

#include <algorithm>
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
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* ra = row(a, y);
    const uint8_t* rb = row(b, y);
    for (int x = 0; x < left; ++x) {
      if (ra[x] != rb[x]) {
        left = x;
        break;
      }
    }
    for (int x = kWidth - 1; x > right; --x) {
      if (ra[x] != rb[x]) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// Copies rect r of from into to.
inline void CopyRect(const Pixels& from, Pixels& to, const Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(r.x);
    std::memcpy(&to[at], &from[at], static_cast<size_t>(r.w));
  }
}

}  // namespace gfx::detail
