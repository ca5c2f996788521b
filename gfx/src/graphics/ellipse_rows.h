// The rows of a filled ellipse stored straight to a page it lies wholly in.
//
// A row of a filled ellipse with a thin outline is the fill from column
// cx - last to cx + last with the outline's points at both ends: columns
// cx - last .. cx - first and cx + first .. cx + last. Most rows have at most
// eight outline pixels at an end, so a row is one wide fill and an 8-pixel
// store at each end that holds the outline and the fill beside it: the same
// pixels as filling the row and then setting the outline's points, in a few
// stores and without a call per row. The fill is the current fill style, taken
// once per ellipse; its pattern is anchored to the screen as every fill's is.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "graphics/colour_values.h"
#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"

namespace gfx::detail {

template <typename Pixel>
class EllipseRows;

// Sets n pixels from p on, whose first lies in column x, to the pattern row of
// which pattern[i] is column i mod 8 (24 pixels, so that any 16 columns lie side
// by side from their first column mod 8 on). Stores of 16 pixels, overlapping at
// the end, and branches on the row's size only: a shape's rows are mostly of
// sizes near the one before.
inline void FillPatternRow(uint8_t* p, size_t n, const uint8_t* pattern, size_t x) {
  auto at = [&](size_t o) { std::memcpy(p + o, pattern + ((x + o) & 7), 16); };
  if (n < 16) {
    if (n >= 8) {
      std::memcpy(p, pattern + (x & 7), 8);
      std::memcpy(p + n - 8, pattern + ((x + n - 8) & 7), 8);
    } else {
      for (size_t i = 0; i < n; ++i) p[i] = pattern[(x & 7) + i];
    }
    return;
  }
  // Up to 128 pixels with no loop: a loop's last turn is missed whenever a
  // row's size changes.
  if (n > 32) {
    if (n > 64) {
      size_t o = 0;
      for (; o + 64 < n; o += 64) {
        at(o);
        at(o + 16);
        at(o + 32);
        at(o + 48);
      }
      at(n - 64);
      at(n - 48);
    } else {
      at(16);
    }
    at(n - 32);
  }
  at(0);
  at(n - 16);
}

// An indexed page: clear pattern bits take colour 0.
template <>
class EllipseRows<uint8_t> {
 public:
  EllipseRows(uint8_t* page, size_t stride, uint8_t outline)
      : page_(page), stride_(stride), outline_(outline * kEachPixel) {
    const Pattern& bits = CurrentFillBits();
    const auto fill = static_cast<uint8_t>(Graph().fill_color & 0x0F);
    for (size_t r = 0; r < 8; ++r) {
      words_[r] = kBitsToPixels[bits[r]] * fill;
      for (size_t i = 0; i < 24; i += 8) StorePixels8(runs_[r].data() + i, words_[r]);
      one_colour_ = one_colour_ && words_[r] == words_[0];
    }
    one_colour_ = one_colour_ && words_[0] == (words_[0] & 0xFF) * kEachPixel;
  }

  // Row y (wholly in the page and the clip) around column cx, outline points
  // at distances first..last (0 <= first <= last) from it.
  [[gnu::always_inline]] void Row(int32_t y, int32_t cx, int32_t first, int32_t last) const {
    uint8_t* row = page_ + static_cast<size_t>(y) * stride_;
    const auto r = static_cast<size_t>(y & 7);
    const auto ends = static_cast<unsigned>(last - first + 1);
    const auto n = static_cast<size_t>(2 * last + 1);
    const auto x0 = static_cast<size_t>(cx - last);
    if (n >= 16 && ends <= 8) {
      uint8_t* p = row + x0;
      // One colour is what the C library's memset stores widest.
      if (one_colour_) {
        std::memset(p + 8, static_cast<int>(words_[0] & 0xFF), n - 16);
      } else {
        FillPatternRow(p + 8, n - 16, runs_[r].data(), x0 + 8);
      }
      const uint64_t left = RotatePixels(words_[r], static_cast<unsigned>(x0));
      const uint64_t right = RotatePixels(words_[r], static_cast<unsigned>(x0 + n - 8));
      const uint64_t head = ends == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * ends)) - 1;
      const uint64_t body = (uint64_t{1} << (8 * (8 - ends))) - 1;
      StorePixels8(p, (outline_ & head) | (left & ~head));
      StorePixels8(p + n - 8, (outline_ & ~body) | (right & body));
      return;
    }
    if (first >= 1) {
      const auto from = static_cast<size_t>(cx - first + 1);
      FillPatternRow(row + from, static_cast<size_t>(2 * first - 1), runs_[r].data(), from);
    }
    const auto colour = static_cast<int>(outline_ & 0xFF);
    std::memset(row + x0, colour, ends);
    std::memset(row + (cx + first), colour, ends);
  }

 private:
  uint8_t* page_;
  size_t stride_;
  uint64_t outline_;                 // the outline colour in every pixel
  std::array<uint64_t, 8> words_{};  // pattern row r as 8 pixels from a column 0 mod 8
  std::array<std::array<uint8_t, 24>, 8> runs_{};  // as FillPatternRow takes them
  bool one_colour_ = true;                         // every pixel of the fill alike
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

  // As the indexed page's Row. The fill inside the outline goes eight pixels a
  // store; the outline's pixels, mostly one or two at an end, one by one.
  [[gnu::always_inline]] void Row(int32_t y, int32_t cx, int32_t first, int32_t last) const {
    uint32_t* row = page_ + static_cast<size_t>(y) * stride_;
    const uint32_t* pattern = rows_[static_cast<size_t>(y & 7)].data();
    if (first >= 1) {
      const int32_t from = cx - first + 1;
      uint32_t* p = row + from;
      const uint32_t* run = pattern + (from & 7);
      const auto count = static_cast<size_t>(2 * first - 1);
      if (count < 8) {
        for (size_t o = 0; o < count; ++o) p[o] = run[o];
      } else if (one_colour_) {
        // The C library's fill of 32-bit characters stores widest.
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(run[0]), count);
      } else {
        size_t o = 0;
        for (; o + 8 <= count; o += 8) std::memcpy(p + o, run, 32);
        // The last eight, overlapping what is done, in the phase of their place.
        if (o != count) std::memcpy(p + count - 8, pattern + ((cx + first - 8) & 7), 32);
      }
    }
    uint32_t* left = row + (cx - last);
    uint32_t* right = row + (cx + first);
    for (int32_t i = 0; i <= last - first; ++i) {
      left[i] = outline_;
      right[i] = outline_;
    }
  }

 private:
  uint32_t* page_;
  size_t stride_;
  uint32_t outline_;
  // Pattern row r as the pixels of columns 0..15 mod 8, so that any 8 columns
  // in a row lie side by side from their first column mod 8 on.
  std::array<std::array<uint32_t, 16>, 8> rows_{};
  bool one_colour_;  // every pixel of the fill alike, and wmemset stores 32 bits
};

}  // namespace gfx::detail
