// Where drawing lands: the active page, the clip rectangle and the viewport's
// origin, and a writer that sets or flips clipped pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/pixel_words.h"

namespace gfx::detail {

// A rectangle in screen coordinates, inclusive; empty when x0 > x1 or y0 > y1.
struct ClipRect {
  int32_t x0, y0, x1, y1;
  bool Contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

// Cuts the run [xa, xb] of a row to the columns [x0, x1]; false when nothing is
// left of it.
inline bool CutToColumns(int32_t& xa, int32_t& xb, int32_t x0, int32_t x1) {
  xa = std::max(xa, x0);
  xb = std::min(xb, x1);
  return xa <= xb;
}

// The mode's screen, and the viewport within it when clipping is on.
ClipRect CurrentClip();
// The mode's whole screen.
ClipRect ScreenRect();
// The viewport's top-left corner: what drawing coordinates are relative to.
int32_t OriginX();
int32_t OriginY();

inline uint8_t* PageRow(int32_t y) {
  return ActivePixels() + static_cast<size_t>(y) * static_cast<size_t>(FrameWidth());
}

// Sets or flips pixels of one shape inside the clip. Flipped pixels are
// gathered and each flipped once when the shape is done, so a shape that meets
// itself (a rectangle's corners, a polygon's vertices) still comes off again when
// drawn twice. On an RGB frame the pixel is the colour's RGB value and a flip
// works on that value.
class PixelWriter {
 public:
  // color: a colour value as the settings keep it.
  PixelWriter(uint32_t color, bool flip)
      : clip_(CurrentClip()),
        page_(ActivePixels()),
        rgb_page_(ActiveRgbPixels()),
        stride_(static_cast<uint32_t>(FrameWidth())),
        color_(static_cast<uint8_t>(color & 0x0F)),
        rgb_(rgb_page_ != nullptr ? RgbPixelOf(color) : 0),
        flip_(flip),
        slow_(flip || page_ == nullptr) {}
  PixelWriter(const PixelWriter&) = delete;
  PixelWriter& operator=(const PixelWriter&) = delete;
  ~PixelWriter() { Finish(); }

  // (x, y) in screen coordinates.
  void Put(int32_t x, int32_t y) {
    if (!clip_.Contains(x, y)) return;
    const size_t at = static_cast<size_t>(y) * stride_ + static_cast<size_t>(x);
    // One test for the common case, as before frames could hold RGB.
    if (!slow_) [[likely]] {
      page_[at] = color_;
    } else if (flip_) {
      flips_.push_back(static_cast<uint32_t>(at));
    } else {
      rgb_page_[at] = rgb_;
    }
  }
  // Row y from xa to xb (any order), screen coordinates.
  void Row(int32_t y, int32_t xa, int32_t xb);
  void Finish();
  // The indexed page, when pixels are set (not flipped) and the box with corners
  // (xa, ya) and (xb, yb) lies wholly in the clip, so that pixels within it may
  // be stored straight away as Put would; else nullptr.
  uint8_t* UnclippedPage(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    if (flip_ || !clip_.Contains(xa, ya) || !clip_.Contains(xb, yb)) return nullptr;
    return page_;
  }
  // The page when pixels are set rather than flipped, so that a pixel known to
  // lie in the clip may be stored straight away as Put would; else nullptr.
  uint8_t* StorePage() const { return flip_ ? nullptr : page_; }
  // The same for an RGB frame's page.
  uint32_t* RgbStorePage() const { return flip_ ? nullptr : rgb_page_; }
  // The same for an RGB frame's page, for a box wholly in the clip.
  uint32_t* UnclippedRgbPage(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    if (flip_ || !clip_.Contains(xa, ya) || !clip_.Contains(xb, yb)) return nullptr;
    return rgb_page_;
  }
  uint8_t Color() const { return color_; }
  uint32_t RgbColor() const { return rgb_; }
  const ClipRect& Clip() const { return clip_; }
  // Pixels from one row of the page to the next.
  size_t Stride() const { return stride_; }

 private:
  ClipRect clip_;
  uint8_t* page_;       // an indexed frame's active page, else nullptr
  uint32_t* rgb_page_;  // an RGB frame's, else nullptr
  uint32_t stride_;
  uint8_t color_;
  uint32_t rgb_;
  bool flip_;
  bool slow_;  // flipped, or an RGB frame
  std::vector<uint32_t> flips_;
};

// Spans of one RGB colour straight into the page, for a caller whose spans are
// known to lie in the clip's rows and to run left to right: what
// SpanFiller::Fill does for them, without the tests it needs for any span.
struct OneColourRgbSpans {
  uint32_t* page;
  size_t stride;
  int32_t x0, x1;  // the clip's columns
  uint32_t colour;

  // Row y from xa to xb, xa <= xb, clipped to the columns, by store(p, n).
  template <class Store>
  void Fill(int32_t y, int32_t xa, int32_t xb, Store&& store) const {
    if (!CutToColumns(xa, xb, x0, x1)) return;
    store(page + static_cast<size_t>(y) * stride + static_cast<size_t>(xa),
          static_cast<size_t>(xb - xa + 1));
  }
};

// Spans of the current fill straight into an indexed page, for a caller whose
// spans are known to lie in the clip's rows and to run left to right: what
// SpanFiller::Fill does for them, without the tests it needs for any span.
struct IndexedSpans {
  uint8_t* page;
  size_t stride;
  int32_t x0, x1;                 // the clip's columns
  std::array<uint64_t, 8> words;  // pattern row r as 8 pixels from a column 0 mod 8

  // Row y from xa to xb, xa <= xb, clipped to the columns, by store(p, n, word)
  // with word the pattern row's pixels from p's column on.
  template <class Store>
  void Fill(int32_t y, int32_t xa, int32_t xb, Store&& store) const {
    if (!CutToColumns(xa, xb, x0, x1)) return;
    store(page + static_cast<size_t>(y) * stride + static_cast<size_t>(xa),
          static_cast<size_t>(xb - xa + 1),
          RotatePixels(words[static_cast<size_t>(y & 7)], static_cast<unsigned>(xa)));
  }
};

// Fills row spans with the current fill, clipped; the fill's words and the clip
// are taken once, for shapes made of many spans. Clear pattern bits take colour
// 0 on an indexed frame and the background colour on an RGB one.
class SpanFiller {
 public:
  SpanFiller();
  // Row y from xa to xb (any order), screen coordinates. Inline: shapes made of
  // many short spans pay for a call each otherwise.
  void Fill(int32_t y, int32_t xa, int32_t xb) const {
    if (xa > xb) std::swap(xa, xb);
    if (y < clip_.y0 || y > clip_.y1) return;
    if (!CutToColumns(xa, xb, clip_.x0, clip_.x1)) return;
    if (rgb_page_ != nullptr) {
      const auto r = static_cast<size_t>(y & 7);
      if (!rgb_one_[r]) return FillRgb(y, xa, xb);
      return FillPixels32(rgb_page_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(xa),
                          static_cast<size_t>(xb - xa + 1), rgb_rows_[r][0]);
    }
    const uint64_t word =
        RotatePixels(words_[static_cast<size_t>(y & 7)], static_cast<unsigned>(xa));
    FillPixels(page_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(xa),
               static_cast<size_t>(xb - xa + 1), word);
  }
  // The fill as OneColourRgbSpans when the frame holds RGB pixels and every
  // pattern row is the same one colour; else false and `out` is left alone.
  bool OneColourRgb(OneColourRgbSpans& out) const;
  // The fill as IndexedSpans when the frame holds colour indices; else false
  // and `out` is left alone.
  bool Indexed(IndexedSpans& out) const;

 private:
  // A row of a pattern of two colours.
  void FillRgb(int32_t y, int32_t xa, int32_t xb) const;

  ClipRect clip_;
  uint8_t* page_;
  uint32_t* rgb_page_;
  size_t stride_;
  std::array<uint64_t, 8> words_{};  // pattern row r as 8 pixels from a column 0 mod 8
  // An RGB frame's pattern row r as the pixels of columns 0..15 mod 8, so that
  // any 8 columns in a row lie side by side from their first column mod 8 on.
  std::array<std::array<uint32_t, 16>, 8> rgb_rows_{};
  std::array<bool, 8> rgb_one_{};  // pattern row r is one colour
};

}  // namespace gfx::detail
