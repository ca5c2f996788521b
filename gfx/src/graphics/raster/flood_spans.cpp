// A span fill over a bit mask of the rectangle, a 64-bit word per 64 pixels:
// border pixels and pixels already taken are set in it. A row taking new pixels
// goes on the stack once, however many spans it takes meanwhile, and passes
// them to the rows beside it a word at a time when it comes off; so the work is
// the region's words and spans, each searched once, never the rectangle's.
#include <algorithm>
#include <bit>
#include <limits>

#include "graphics/raster/flood_rows.h"
#include "graphics/raster/flood_spans.h"

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

// Bits at and above x mod 64.
uint64_t From(int32_t x) { return kAll << (x & 63); }

// Sets bits a .. b of w, a <= b.
void SetBits(uint64_t* w, int32_t a, int32_t b) {
  const int32_t i = a >> 6, j = b >> 6;
  const uint64_t head = From(a), tail = kAll >> (63 - (b & 63));
  if (i == j) {
    w[i] |= head & tail;
    return;
  }
  w[i] |= head;
  for (int32_t k = i + 1; k < j; ++k) w[k] = kAll;
  w[j] |= tail;
}

// Words read at once when a search runs off what a row has read.
constexpr int32_t kReadAhead = 4;
}  // namespace

class FloodSearch {
 public:
  FloodSearch(const FloodArea& area, uint32_t border, FloodScratch& scratch)
      : area_(area),
        border_(border),
        width_(area.x1 - area.x0 + 1),
        height_(area.y1 - area.y0 + 1),
        words_(width_ / 64 + 1),
        s_(scratch) {
    const size_t cells = static_cast<size_t>(words_) * static_cast<size_t>(height_);
    if (s_.mask_.size() < cells) {
      s_.mask_.resize(cells);
      s_.news_.resize(cells);  // new words are 0, as every word is between fills
    }
    if (s_.rows_.size() < static_cast<size_t>(height_)) {
      s_.rows_.resize(static_cast<size_t>(height_));
      s_.stack_.reserve(static_cast<size_t>(height_));
    }
    // A row's words count as read once its mark is this fill's number.
    if (++s_.fill_ == 0) {
      for (FloodScratch::Row& r : s_.rows_) r.read = 0;
      s_.fill_ = 1;
    }
    s_.stack_.clear();
  }

  void Run(int32_t x, int32_t y, FloodEmit emit, void* context) {
    Read(y, x >> 6, x >> 6);
    if (((Mask(y)[x >> 6] >> (x & 63)) & 1) != 0) return;
    Take(y, PrevSet(y, x) + 1, NextSet(y, x) - 1);
    while (!s_.stack_.empty()) {
      const int32_t row = s_.stack_.back();
      s_.stack_.pop_back();
      FloodScratch::Row& r = s_.rows_[static_cast<size_t>(row)];
      const int32_t first = r.news_first, last = r.news_last;
      r.news_first = 0;
      r.news_last = -1;
      uint64_t* news = News(row);
      if (row > 0) PassOn(news, first, last, row - 1);
      if (row + 1 < height_) PassOn(news, first, last, row + 1);
      emit(context, area_.y0 + row, news, first, last);
      std::fill(news + first, news + last + 1, uint64_t{0});
    }
  }

 private:
  uint64_t* Mask(int32_t y) { return &s_.mask_[static_cast<size_t>(y) * words_]; }
  uint64_t* News(int32_t y) { return &s_.news_[static_cast<size_t>(y) * words_]; }

  // Makes words [a, b] of row y read, keeping what the row has read one range.
  void Read(int32_t y, int32_t a, int32_t b) {
    FloodScratch::Row& r = s_.rows_[static_cast<size_t>(y)];
    if (r.read != s_.fill_) {
      r.read = s_.fill_;
      r.first = a;
      r.last = b;
      Load(y, a, b);
      return;
    }
    if (a < r.first) {
      Load(y, a, r.first - 1);
      r.first = a;
    }
    if (b > r.last) {
      Load(y, r.last + 1, b);
      r.last = b;
    }
  }

  // Words [a, b] of row y from the picture; the last word has its bits from the
  // width on set, so a search to the right always stops inside the row.
  void Load(int32_t y, int32_t a, int32_t b) {
    uint64_t* out = Mask(y) + a;
    const int32_t n = std::min(64 * (b + 1), width_) - 64 * a;
    if (n <= 0) {
      *out = kAll;  // the word past a width that is a multiple of 64
      return;
    }
    const uint8_t* row = area_.pixels + static_cast<size_t>(area_.y0 + y) * area_.stride;
    const auto x = static_cast<size_t>(area_.x0 + 64 * a);
    if (area_.wide) {
      BorderWords(reinterpret_cast<const uint32_t*>(row) + x, n, border_, out);
    } else {
      BorderWords(row + x, n, static_cast<uint8_t>(border_), out);
    }
    if (64 * (b + 1) > width_ && width_ % 64 == 0) Mask(y)[b] = kAll;
  }

  // The first set bit of row y at or after x, whose word is read.
  int32_t NextSet(int32_t y, int32_t x) {
    const uint64_t* w = Mask(y);
    int32_t i = x >> 6;
    uint64_t v = w[i] & From(x);
    while (v == 0) {
      ++i;
      const FloodScratch::Row& r = s_.rows_[static_cast<size_t>(y)];
      if (i > r.last) Read(y, i, std::min(i + kReadAhead - 1, words_ - 1));
      v = w[i];
    }
    return i * 64 + std::countr_zero(v);
  }

  // The last set bit of row y before x, whose word is read, or -1.
  int32_t PrevSet(int32_t y, int32_t x) {
    const uint64_t* w = Mask(y);
    int32_t i = x >> 6;
    uint64_t v = w[i] & ~From(x);
    while (v == 0) {
      if (--i < 0) return -1;
      const FloodScratch::Row& r = s_.rows_[static_cast<size_t>(y)];
      if (i < r.first) Read(y, std::max(i - kReadAhead + 1, 0), i);
      v = w[i];
    }
    return i * 64 + 63 - std::countl_zero(v);
  }

  // Takes pixels a .. b of row y, and puts the row on the stack if it is not.
  void Take(int32_t y, int32_t a, int32_t b) {
    SetBits(Mask(y), a, b);
    SetBits(News(y), a, b);
    FloodScratch::Row& r = s_.rows_[static_cast<size_t>(y)];
    if (r.news_last < 0) {
      r.news_first = a >> 6;
      r.news_last = b >> 6;
      s_.stack_.push_back(y);
      return;
    }
    r.news_first = std::min(r.news_first, a >> 6);
    r.news_last = std::max(r.news_last, b >> 6);
  }

  // Takes the open runs of row ny that touch the new bits of the row beside.
  void PassOn(const uint64_t* news, int32_t first, int32_t last, int32_t ny) {
    Read(ny, first, last);
    const uint64_t* m = Mask(ny);
    for (int32_t k = first; k <= last; ++k) {
      uint64_t open = news[k] & ~m[k];
      while (open != 0) {
        const int32_t x = 64 * k + std::countr_zero(open);
        const int32_t right = NextSet(ny, x) - 1;
        Take(ny, PrevSet(ny, x) + 1, right);
        if (right >> 6 > k) {
          k = right >> 6;
          if (k > last) return;
        }
        open = news[k] & ~m[k];
      }
    }
  }

  const FloodArea& area_;
  uint32_t border_;
  int32_t width_, height_;
  int32_t words_;
  FloodScratch& s_;
};

void FloodRows(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
               FloodScratch& scratch, FloodEmit emit, void* context) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  FloodSearch search(area, border, scratch);
  search.Run(seed_x - area.x0, seed_y - area.y0, emit, context);
}

}  // namespace gfx::detail
