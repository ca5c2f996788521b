// The rows of a filled ellipse stored straight to a page.
//
// A row of a filled ellipse with a thin outline is the fill from column
// cx - last to cx + last, then the outline's points on it: columns
// cx - last .. cx - first and cx + first .. cx + last. A row above the centre
// and its mirror below are stored together, each fill with one call of the C
// library's fill where the fill is of one colour (it stores widest), and then
// the outline's few pixels of both. Building each end's eight pixels as one
// word and storing that after the fill measured slower than these plain
// stores. The fill is the current fill style, taken once per ellipse; its
// pattern is anchored to the screen as every fill's is.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"

namespace gfx::detail {

template <typename Pixel>
class EllipseRows;

// An indexed page: clear pattern bits take colour 0.
template <>
class EllipseRows<uint8_t> {
 public:
  EllipseRows(uint8_t* page, size_t stride, uint8_t outline)
      : page_(page), stride_(stride), outline_(outline) {
    const Pattern& bits = CurrentFillBits();
    const auto fill = static_cast<uint8_t>(Graph().fill_color & 0x0F);
    for (size_t r = 0; r < 8; ++r) {
      words_[r] = kBitsToPixels[bits[r]] * fill;
      one_colour_ = one_colour_ && words_[r] == words_[0];
    }
    one_colour_ = one_colour_ && words_[0] == (words_[0] & 0xFF) * kEachPixel;
  }

  // Rows up and down (the same row for the centre's) around column cx, both
  // wholly in the page and the clip, with outline points at distances
  // first..last (0 <= first <= last) from cx.
  void Rows(int32_t up, int32_t down, int32_t cx, int32_t first, int32_t last) const {
    uint8_t* above = page_ + static_cast<size_t>(up) * stride_ + cx;
    uint8_t* below = page_ + static_cast<size_t>(down) * stride_ + cx;
    const auto n = static_cast<size_t>(2 * last + 1);
    if (one_colour_) {
      const auto fill = static_cast<int>(words_[0] & 0xFF);
      std::memset(above - last, fill, n);
      if (down != up) std::memset(below - last, fill, n);
    } else {
      const auto phase = static_cast<unsigned>(cx - last);
      FillPixels(above - last, n, RotatePixels(words_[static_cast<size_t>(up & 7)], phase));
      if (down != up) {
        FillPixels(below - last, n, RotatePixels(words_[static_cast<size_t>(down & 7)], phase));
      }
    }
    for (int32_t x = first; x <= last; ++x) {
      above[x] = outline_;
      above[-x] = outline_;
      below[x] = outline_;
      below[-x] = outline_;
    }
  }

  // The same rows cut by the clip: rows outside it are left alone, and of the
  // others only the columns within it are stored.
  void ClippedRows(const ClipRect& clip, int32_t up, int32_t down, int32_t cx, int32_t first,
                   int32_t last) const {
    ClippedRow(clip, up, cx, first, last);
    if (down != up) ClippedRow(clip, down, cx, first, last);
  }

 private:
  [[gnu::always_inline]] void ClippedRow(const ClipRect& clip, int32_t y, int32_t cx, int32_t first,
                                         int32_t last) const {
    if (y < clip.y0 || y > clip.y1) return;
    uint8_t* row = page_ + static_cast<size_t>(y) * stride_;
    const int32_t xa = std::max(cx - last, clip.x0), xb = std::min(cx + last, clip.x1);
    if (xa > xb) return;
    const auto n = static_cast<size_t>(xb - xa + 1);
    if (one_colour_) {
      std::memset(row + xa, static_cast<int>(words_[0] & 0xFF), n);
    } else {
      FillPixels(row + xa, n,
                 RotatePixels(words_[static_cast<size_t>(y & 7)], static_cast<unsigned>(xa)));
    }
    auto outline = [&](int32_t from, int32_t to) {
      from = std::max(from, clip.x0);
      to = std::min(to, clip.x1);
      for (int32_t x = from; x <= to; ++x) row[x] = outline_;
    };
    outline(cx - last, cx - first);
    outline(cx + first, cx + last);
  }

  uint8_t* page_;
  size_t stride_;
  uint8_t outline_;
  std::array<uint64_t, 8> words_{};  // pattern row r as 8 pixels from a column 0 mod 8
  bool one_colour_ = true;           // every pixel of the fill alike
};

// An RGB page: clear pattern bits take the background colour.
template <>
class EllipseRows<uint32_t> {
 public:
  EllipseRows(uint32_t* page, size_t stride, uint32_t outline)
      : page_(page), stride_(stride), outline_(outline) {
    const GraphState& g = Graph();
    const Pattern& bits = CurrentFillBits();
    const uint32_t set = RgbPixelOf(g.fill_color), clear = RgbPixelOf(g.bk_color);
    one_colour_ = sizeof(wchar_t) == sizeof(uint32_t) &&
                  (std::all_of(bits.begin(), bits.end(), [](uint8_t b) { return b == 0xFF; }) ||
                   std::all_of(bits.begin(), bits.end(), [](uint8_t b) { return b == 0; }));
    for (size_t r = 0; r < 8; ++r) {
      // A solid or empty row, as most fills are, without looking at its bits.
      if (bits[r] == 0xFF || bits[r] == 0) {
        rows_[r].fill(bits[r] == 0 ? clear : set);
        continue;
      }
      for (size_t i = 0; i < 8; ++i) {
        rows_[r][i] = rows_[r][i + 8] = ((bits[r] >> (7 - i)) & 1) != 0 ? set : clear;
      }
    }
  }

  // As the indexed page's Rows.
  void Rows(int32_t up, int32_t down, int32_t cx, int32_t first, int32_t last) const {
    uint32_t* above = page_ + static_cast<size_t>(up) * stride_ + cx;
    uint32_t* below = page_ + static_cast<size_t>(down) * stride_ + cx;
    Fill(above - last, up, cx - last, 2 * last + 1);
    if (down != up) Fill(below - last, down, cx - last, 2 * last + 1);
    for (int32_t x = first; x <= last; ++x) {
      above[x] = outline_;
      above[-x] = outline_;
      below[x] = outline_;
      below[-x] = outline_;
    }
  }

  // As the indexed page's ClippedRows.
  void ClippedRows(const ClipRect& clip, int32_t up, int32_t down, int32_t cx, int32_t first,
                   int32_t last) const {
    ClippedRow(clip, up, cx, first, last);
    if (down != up) ClippedRow(clip, down, cx, first, last);
  }

 private:
  [[gnu::always_inline]] void ClippedRow(const ClipRect& clip, int32_t y, int32_t cx, int32_t first,
                                         int32_t last) const {
    if (y < clip.y0 || y > clip.y1) return;
    uint32_t* row = page_ + static_cast<size_t>(y) * stride_;
    const int32_t xa = std::max(cx - last, clip.x0), xb = std::min(cx + last, clip.x1);
    if (xa > xb) return;
    Fill(row + xa, y, xa, xb - xa + 1);
    auto outline = [&](int32_t from, int32_t to) {
      from = std::max(from, clip.x0);
      to = std::min(to, clip.x1);
      if (from <= to) std::fill(row + from, row + to + 1, outline_);
    };
    outline(cx - last, cx - first);
    outline(cx + first, cx + last);
  }

  // n pixels of row y from p on, the first in column x.
  void Fill(uint32_t* p, int32_t y, int32_t x, int32_t n) const {
    const auto count = static_cast<size_t>(n);
    const uint32_t* pattern = rows_[static_cast<size_t>(y & 7)].data();
    if (one_colour_) {
      // The C library's fill of 32-bit characters stores widest.
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pattern[0]), count);
      return;
    }
    const uint32_t* run = pattern + (x & 7);
    if (count < 8) {
      for (size_t o = 0; o < count; ++o) p[o] = run[o];
      return;
    }
    size_t o = 0;
    for (; o + 8 <= count; o += 8) std::memcpy(p + o, run, 32);
    // The last eight, overlapping what is done, in the phase of their place.
    if (o != count) std::memcpy(p + count - 8, pattern + ((x + n - 8) & 7), 32);
  }

  uint32_t* page_;
  size_t stride_;
  uint32_t outline_;
  // Pattern row r as the pixels of columns 0..15 mod 8, so that any 8 columns
  // in a row lie side by side from their first column mod 8 on.
  std::array<std::array<uint32_t, 16>, 8> rows_{};
  bool one_colour_;  // every pixel of the fill alike, and wmemset stores 32 bits
};

}  // namespace gfx::detail
