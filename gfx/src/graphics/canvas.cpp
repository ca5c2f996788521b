/*
 * Works out where drawing may land and stores clipped pixels there, in a page of either colour
 * indices or RGB pixels. A SpanFiller reads the clip, page and fill pattern once when built, so
 * settings changed later do not reach it. A PixelWriter that flips only gathers page offsets until
 * Finish applies them.
 */
#include "graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"

namespace gfx::detail {

ClipRect ScreenRect() {
  const DrawContext& c = Graph().context;
  return {0, 0, c.screen_width - 1, c.screen_height - 1};
}

ClipRect CurrentClip() {
  const DrawContext& c = Graph().context;
  // Both ends are inclusive: x 10 with width 5 gives columns 10..14, and a width of 0 gives x1 =
  // x0 - 1, which counts as empty.
  return {c.clip_x, c.clip_y, c.clip_x + c.clip_width - 1, c.clip_y + c.clip_height - 1};
}

int32_t OriginX() { return Graph().viewport.left; }
int32_t OriginY() { return Graph().viewport.top; }

void PixelWriter::Row(int32_t y, int32_t xa, int32_t xb) {
  if (xa > xb) std::swap(xa, xb);
  if (y < clip_.y0 || y > clip_.y1) return;
  xa = std::max(xa, clip_.x0);
  xb = std::min(xb, clip_.x1);
  for (int32_t x = xa; x <= xb; ++x) Put(x, y);
}

void PixelWriter::Finish() {
  if (flips_.empty()) return;
  // std::unique drops only neighbouring repeats, hence the sort. An offset left in twice would be
  // XORed back to its old value.
  std::sort(flips_.begin(), flips_.end());
  flips_.erase(std::unique(flips_.begin(), flips_.end()), flips_.end());
  if (page_ != nullptr) {
    for (uint32_t at : flips_) page_[at] ^= color_;
  } else {
    for (uint32_t at : flips_) rgb_page_[at] ^= rgb_;
  }
  // Leaves nothing for a second Finish, such as the destructor's, which would otherwise undo the
  // flips.
  flips_.clear();
}

SpanFiller::SpanFiller()
    : clip_(CurrentClip()),
      page_(ActivePixels()),
      rgb_page_(ActiveRgbPixels()),
      stride_(static_cast<size_t>(FrameWidth())) {
  const GraphState& g = Graph();
  const Pattern& bits = CurrentFillBits();
  if (rgb_page_ != nullptr) {
    const uint32_t set = RgbPixelOf(g.fill_color), clear = RgbPixelOf(g.bk_color);
    for (size_t r = 0; r < 8; ++r) {
      for (size_t i = 0; i < 16; ++i) {
        // Bit 7 is the leftmost column, so a row of 0x80 sets entries 0 and 8.
        rgb_rows_[r][i] = ((bits[r] >> (7 - (i & 7))) & 1) != 0 ? set : clear;
      }
      rgb_one_[r] = bits[r] == 0 || bits[r] == 0xFF || set == clear;
    }
    return;
  }
  for (size_t r = 0; r < 8; ++r) words_[r] = kBitsToPixels[bits[r]] * (g.fill_color & 0x0F);
}

bool SpanFiller::OneColourRgb(OneColourRgbSpans& out) const {
  if (rgb_page_ == nullptr) return false;
  for (size_t r = 0; r < 8; ++r) {
    // Comparing first pixels is enough, as rgb_one_ vouches for the rest of each row.
    if (!rgb_one_[r] || rgb_rows_[r][0] != rgb_rows_[0][0]) return false;
  }
  out = {rgb_page_, stride_, clip_.x0, clip_.x1, rgb_rows_[0][0]};
  return true;
}

bool SpanFiller::Indexed(IndexedSpans& out) const {
  if (page_ == nullptr) return false;
  out = {page_, stride_, clip_.x0, clip_.x1, words_};
  return true;
}

void SpanFiller::FillRgb(int32_t y, int32_t xa, int32_t xb) const {
  uint32_t* p = rgb_page_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(xa);
  const uint32_t* row = rgb_rows_[static_cast<size_t>(y & 7)].data();
  const uint32_t* run = row + (xa & 7);
  const auto n = static_cast<size_t>(xb - xa + 1);
  if (n < 8) {
    for (size_t o = 0; o < n; ++o) p[o] = run[o];
    return;
  }
  // With xa = 5 and n = 11, one block covers columns 5..12, then the last eight start at column 8
  // in phase 0. As n is at least 8, stepping back never passes p.
  size_t o = 0;
  for (; o + 8 <= n; o += 8) std::memcpy(p + o, run, 32);
  // The last eight, overlapping what is done, in the phase of their place.
  if (o != n) std::memcpy(p + n - 8, row + ((static_cast<size_t>(xa) + n - 8) & 7), 32);
}

}  // namespace gfx::detail
