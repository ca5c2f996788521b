// The part of the picture that changed between two frames, which is all a
// recording frame stores and all a window redraws.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/frame_view.h"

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

// A reader's copy of the frame as it last showed or stored it, to find what
// changed since. A copy of another size or kind than the frame is stale.
struct FrameCopy {
  int width = 0;
  int height = 0;
  PixelKind kind = PixelKind::kIndexed;
  std::vector<uint8_t> bytes;

  bool SameShape(const FrameView& v) const {
    return v.width == width && v.height == height && v.kind == kind;
  }
  // Takes the frame's shape with every byte 0.
  void Reshape(const FrameView& v) {
    width = v.width;
    height = v.height;
    kind = v.kind;
    bytes.assign(v.Bytes(), 0);
  }
  void Take(const FrameView& v) {
    Reshape(v);
    std::memcpy(bytes.data(), v.pixels, v.Bytes());
  }
  FrameView View() const { return {width, height, kind, bytes.data()}; }
};

// The smallest rectangle, in pixels, outside which frames a and b (of the same
// shape) agree; empty when they are equal.
inline Rect ChangedRect(const FrameView& a, const FrameView& b) {
  const int bpp = a.BytesPerPixel();
  const auto row_bytes = static_cast<int>(a.RowBytes());
  auto row_differs = [&](int y) { return std::memcmp(a.Row(y), b.Row(y), a.RowBytes()) != 0; };
  int top = 0;
  while (top < a.height && !row_differs(top)) ++top;
  if (top == a.height) return {};
  int bottom = a.height - 1;
  while (!row_differs(bottom)) --bottom;
  int left = row_bytes;
  int end = 0;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* ra = a.Row(y);
    const uint8_t* rb = b.Row(y);
    // Only what lies outside the columns found so far can widen them.
    left = FirstDifference(ra, rb, left);
    end = std::max(end, end + EndOfDifference(ra + end, rb + end, row_bytes - end));
  }
  left /= bpp;
  end = (end + bpp - 1) / bpp;
  return {left, top, end - left, bottom - top + 1};
}

// Copies rect r (pixels) of from into to, of the same shape.
inline void CopyRect(const FrameView& from, FrameCopy& to, const Rect& r) {
  const auto bpp = static_cast<size_t>(from.BytesPerPixel());
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t at = static_cast<size_t>(y) * from.RowBytes() + static_cast<size_t>(r.x) * bpp;
    std::memcpy(&to.bytes[at], from.pixels + at, static_cast<size_t>(r.w) * bpp);
  }
}

}  // namespace gfx::detail
