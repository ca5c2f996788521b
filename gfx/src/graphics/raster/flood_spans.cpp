// A span fill over a bit mask of the rectangle, a 64-bit word per 64 pixels:
// border pixels and pixels already taken are set in it. A row taking new pixels
// goes on the stack once, however many spans it takes meanwhile, and passes
// them to the rows beside it a word at a time when it comes off; so the work is
// the region's words and spans, each searched once, never the rectangle's.
#include "graphics/raster/flood_spans.h"

#include <algorithm>
#include <bit>

#include "graphics/raster/flood_rows.h"

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

// Bits at and above x mod 64.
uint64_t From(int32_t x) { return kAll << (x & 63); }

// Words read at once when a search runs off what a row has read.
constexpr int32_t kReadAhead = 4;

// The pixels a sweep stores at once, at most: well inside the first cache.
constexpr int32_t kBatchBytes = 8192;

}  // namespace

// Rows are numbered from 1 inside: rows 0 and height + 1 are all border, read
// from the start, so a row's neighbours need no test.
class FloodSearch {
 public:
  FloodSearch(const FloodArea& area, uint32_t border, FloodScratch& s, const FloodPaint* paint)
      : area_(area),
        paint_(paint),
        border_(border),
        width_(area.x1 - area.x0 + 1),
        height_(area.y1 - area.y0 + 1),
        words_(width_ / 64 + 1),
        s_(s) {
    const auto rows = static_cast<size_t>(height_) + 2;
    // A row's mask and its news side by side, so that taking pixels touches
    // one place. News words are 0 between fills; where another width moves
    // them, all is cleared.
    const size_t cells = 2 * static_cast<size_t>(words_) * rows;
    if (s.row_words_ != words_) {
      std::fill(s.rows_words_.begin(), s.rows_words_.end(), uint64_t{0});
      s.row_words_ = words_;
    }
    if (s.rows_words_.size() < cells) s.rows_words_.resize(cells);
    if (s.reach_.size() < 2 * static_cast<size_t>(words_)) s.reach_.resize(2 * words_);
    if (s.rows_.size() < rows) {
      s.rows_.resize(rows);
      s.stack_.resize(rows);  // a row is on it at most once
      s.read_.resize(rows / 64 + 1);
    }
    // A row's words count as read once its mark is this fill's number.
    if (++s.fill_ == 0) {
      for (FloodScratch::Row& r : s.rows_) r.read = 0;
      s.fill_ = 1;
    }
    fill_ = s.fill_;
    mask_ = s.rows_words_.data();
    rows_ = s.rows_.data();
    stack_ = s.stack_.data();
    read_ = s.read_.data();
    std::fill_n(read_, rows / 64 + 1, uint64_t{0});
    for (const int32_t edge : {0, height_ + 1}) {
      std::fill_n(Mask(edge), words_, kAll);
      rows_[edge] = {fill_, 0, words_ - 1, 0, -1};
      MarkRead(edge);
    }
  }

  // Finds the region from (x, y) inside the rectangle, a row's new pixels
  // emitted as the row passes them on.
  void Run(int32_t x, int32_t y, FloodEmit emit, void* context) {
    ++y;
    Read(y, x >> 6, x >> 6);
    if (((Mask(y)[x >> 6] >> (x & 63)) & 1) != 0) return;
    Take(y, PrevSet(y, x) + 1, NextSet(y, x) - 1);
    while (top_ > 0) {
      const int32_t row = stack_[--top_];
      FloodScratch::Row& r = rows_[row];
      const int32_t first = r.news_first, last = r.news_last;
      r.news_first = 0;
      r.news_last = -1;
      uint64_t* news = News(row);
      if (last - first <= 1) {
        // The reach: a pixel past the news each side, within the row.
        const bool left = (news[first] & 1) != 0 && first > 0;
        const bool right = (news[last] >> 63) != 0;
        const int32_t wa = first - (left ? 1 : 0), wb = last + (right ? 1 : 0);
        if (wa == wb) {
          Narrow<1>(row, wa, emit, context);
          continue;
        }
        if (wb == wa + 1) {
          Narrow<2>(row, wa, emit, context);
          continue;
        }
      }
      Reach(news, first, last);
      if (paint_ != nullptr) {
        held_lo_ = held_hi_ = row;  // painted with the rows above it
        batch_ = height_ + 2;
      } else {
        batch_ = std::max(1, kBatchBytes / ((last - first + 1) * 64 * PixelBytes()));
      }
      // The row's own words are read, so its pixels may change now: it goes
      // out with the rows swept above it.
      Pending out{row, row};
      const int32_t top = Sweep(news, first, last, row, -1, out, emit, context);
      if (out.lo <= out.hi && out.hi != row) {
        // Batches went out between: what is left above does not join the rows below.
        Emit(out, news, first, last, emit, context);
      }
      if (out.lo > out.hi || out.hi != row) out = {row + 1, row};
      const int32_t bottom = Sweep(news, first, last, row, 1, out, emit, context);
      if (out.lo <= out.hi) Emit(out, news, first, last, emit, context);
      Read(top - 1, first, last);
      PassTo(news, first, last, top - 1);
      Read(bottom + 1, first, last);
      PassTo(news, first, last, bottom + 1);
      Paint(news, first, last);
      for (int32_t k = first; k <= last; ++k) news[k] = 0;
    }
  }

  // A popped row whose news and the pixels beside them lie in W words from k,
  // one or two, as most of a maze's are: the sweeps, the checks and the runs
  // beside its ends worked on those words alone, in registers.
  template <int32_t W>
  void Narrow(int32_t row, int32_t k, FloodEmit emit, void* context) {
    uint64_t* news = News(row);
    uint64_t n[W], beside[W];
    for (int32_t j = 0; j < W; ++j) n[j] = news[k + j];
    for (int32_t j = 0; j < W; ++j) {
      const uint64_t before = j > 0 ? n[j - 1] >> 63 : 0, after = j + 1 < W ? n[j + 1] << 63 : 0;
      beside[j] = ~n[j] & (n[j] << 1 | before | n[j] >> 1 | after);
    }
    const int32_t end_word = 64 * (k + W) >= width_ ? words_ - 1 : k + W - 1;
    const int32_t top = SweepNarrow<W>(row, k, end_word, n, beside, -1);
    const int32_t bottom = SweepNarrow<W>(row, k, end_word, n, beside, 1);
    if (paint_ != nullptr) {
      held_lo_ = top;
      held_hi_ = bottom;
      Paint(news, k, k + W - 1);
    } else {
      Emit({top, bottom}, news, k, k + W - 1, emit, context);
    }
    for (const int32_t d : {top - 1, bottom + 1}) {
      Read(d, k, k + W - 1);
      for (int32_t j = 0; j < W; ++j) PassWord(n[j], k + j, d);
    }
    for (int32_t j = 0; j < W; ++j) news[k + j] = 0;
  }

  // Sweep for W words, painting nothing: the last row taken, or row itself.
  // Rows 0 and height_ + 1, read and all border, end it.
  template <int32_t W>
  int32_t SweepNarrow(int32_t row, int32_t k, int32_t end_word, const uint64_t (&n)[W],
                      const uint64_t (&beside)[W], int32_t step) {
    int32_t d = row + step;
    for (;;) {
      const FloodScratch::Row& r = rows_[d];
      if (r.read == fill_) {
        if (k < r.first || k + W - 1 > r.last) [[unlikely]]
          ReadMore(d, k, k + W - 1);
        uint64_t* m = Mask(d) + k;
        uint64_t differ = 0;
        for (int32_t j = 0; j < W; ++j) differ |= (m[j] & n[j]) | (beside[j] & ~m[j]);
        if (differ != 0) break;
        for (int32_t j = 0; j < W; ++j) m[j] |= n[j];
        d += step;
        continue;
      }
      const int32_t count = step < 0 ? d - ReadAbove(d) : ReadBelow(d) - d;
      const int32_t taken = LoadSweep(d, count, step, k, end_word, W, n, beside, false);
      NoteSwept(d, std::min(taken + 1, count), step, k, end_word);
      d += step * taken;
      if (taken < count) break;
    }
    return d - step;
  }

  // Takes the open runs of row d that touch n in word k, which is read: a run
  // inside the word by bit tricks, one that may go on past it the long way.
  void PassWord(uint64_t n, int32_t k, int32_t d) {
    const uint64_t* m = Mask(d) + k;
    for (uint64_t open = n & ~*m; open != 0; open = n & ~*m) {
      const uint64_t free = ~*m;
      const uint64_t seed = open & (~open + 1);
      // From the seed up to the end of its run: the carry runs through it.
      const uint64_t up = ((free + seed) ^ free) & free;
      const uint64_t below = ~free & (seed - 1);  // what stops the run below the seed
      if ((up >> 63) != 0 || below == 0) {
        TakeRun(d, 64 * k + std::countr_zero(seed));
        continue;
      }
      const int32_t stop = 63 - std::countl_zero(below);
      TakeWord(d, k, up | ((seed - 1) & (kAll << (stop + 1))));
    }
  }

  // Takes the bits of word k of a row, and puts the row on the stack if it is not.
  void TakeWord(int32_t row, int32_t k, uint64_t bits) {
    Mask(row)[k] |= bits;
    News(row)[k] |= bits;
    FloodScratch::Row& r = rows_[row];
    if (r.news_last < 0) {
      r.news_first = r.news_last = k;
      stack_[top_++] = row;
      return;
    }
    r.news_first = std::min(r.news_first, k);
    r.news_last = std::max(r.news_last, k);
  }

 private:
  uint64_t* Mask(int32_t row) { return mask_ + 2 * static_cast<size_t>(row) * words_; }
  uint64_t* News(int32_t row) { return Mask(row) + words_; }

  // Makes words [a, b] of a row read, keeping what the row has read one range.
  void Read(int32_t row, int32_t a, int32_t b) {
    const FloodScratch::Row& r = rows_[row];
    if (r.read == fill_ && a >= r.first && b <= r.last) [[likely]]
      return;
    ReadMore(row, a, b);
  }

  [[gnu::noinline]] void ReadMore(int32_t row, int32_t a, int32_t b) {
    FloodScratch::Row& r = rows_[row];
    // The word past a width that is a multiple of 64 comes with the last one.
    if (64 * (b + 1) >= width_) b = words_ - 1;
    if (r.read != fill_) {
      r.read = fill_;
      MarkRead(row);
      r.first = a;
      r.last = b;
      Load(row, a, b);
      return;
    }
    // A row is mostly read bit by bit as a fill creeps along it: a few words
    // more each time keep the calls few.
    if (a < r.first) {
      a = std::min(a, std::max(r.first - kReadAhead, 0));
      Load(row, a, r.first - 1);
      r.first = a;
    }
    if (b > r.last) {
      b = std::max(b, std::min(r.last + kReadAhead, words_ - 1));
      Load(row, r.last + 1, b);
      r.last = b;
    }
  }

  // Words [a, b] of a row from the picture; the last word has its bits from the
  // width on set, so a search to the right always stops inside the row.
  void Load(int32_t row, int32_t a, int32_t b) {
    uint64_t* out = Mask(row);
    const int32_t n = std::min(64 * (b + 1), width_) - 64 * a;
    if (n > 0) {
      const uint8_t* pixels = area_.pixels + static_cast<size_t>(area_.y0 + row - 1) * area_.stride;
      const auto x = static_cast<size_t>(area_.x0 + 64 * a);
      if (area_.wide) {
        BorderWords(reinterpret_cast<const uint32_t*>(pixels) + x, n, border_, out + a);
      } else {
        BorderWords(pixels + x, n, static_cast<uint8_t>(border_), out + a);
      }
    }
    // The word past a width that is a multiple of 64 holds no pixel.
    if (64 * (b + 1) > width_ && width_ % 64 == 0) out[b] = kAll;
  }

  // Load of count rows from row on, step apart, none of which has a word read
  // yet, taking the news' words in those that go on from the row before (see
  // SweepRows): how many do.
  int32_t LoadSweep(int32_t row, int32_t count, int32_t step, int32_t a, int32_t b, int32_t checks,
                    const uint64_t* within, const uint64_t* beside, bool paint = true) {
    uint64_t* out = Mask(row) + a;
    const int32_t n = std::min(64 * (b + 1), width_) - 64 * a;  // > 0: the reach has pixels
    const uint8_t* pixels = area_.pixels + static_cast<size_t>(area_.y0 + row - 1) * area_.stride;
    const auto x = static_cast<size_t>(area_.x0 + 64 * a);
    const auto stride = static_cast<ptrdiff_t>(area_.stride) * step;
    const ptrdiff_t out_step = 2 * ptrdiff_t{words_} * step;
    // The word past a width that is a multiple of 64 holds no pixel and no news.
    checks = std::min(checks, (n + 63) / 64);
    SweepFill fill{};
    paint = paint && paint_ != nullptr;
    if (paint) {
      const auto y = static_cast<size_t>(area_.y0 + row - 1);
      fill = {paint_->pixels + y * area_.stride + x * static_cast<size_t>(PixelBytes()),
              area_.y0 + row - 1, step, *paint_->patterns, *paint_->eights};
    }
    const SweepFill* f = paint ? &fill : nullptr;
    const int32_t taken = area_.wide
                              ? SweepRows(reinterpret_cast<const uint32_t*>(pixels) + x,
                                          stride / static_cast<ptrdiff_t>(sizeof(uint32_t)), out,
                                          out_step, count, n, border_, within, beside, checks, f)
                              : SweepRows(pixels + x, stride, out, out_step, count, n,
                                          static_cast<uint8_t>(border_), within, beside, checks, f);
    if (64 * (b + 1) > width_ && width_ % 64 == 0) {
      for (int32_t i = 0, read = std::min(taken + 1, count); i < read; ++i) {
        out[out_step * i + (b - a)] = kAll;
      }
    }
    return taken;
  }

  // The first set bit of a row at or after x, whose word is read.
  int32_t NextSet(int32_t row, int32_t x) {
    const uint64_t* w = Mask(row);
    int32_t i = x >> 6;
    uint64_t v = w[i] & From(x);
    while (v == 0) {
      if (++i > rows_[row].last) Read(row, i, i);
      v = w[i];
    }
    return i * 64 + std::countr_zero(v);
  }

  // The last set bit of a row before x, whose word is read, or -1.
  int32_t PrevSet(int32_t row, int32_t x) {
    const uint64_t* w = Mask(row);
    int32_t i = x >> 6;
    uint64_t v = w[i] & ~From(x);
    while (v == 0) {
      if (--i < 0) return -1;
      if (i < rows_[row].first) Read(row, i, i);
      v = w[i];
    }
    return i * 64 + 63 - std::countl_zero(v);
  }

  // Takes the open runs of a row that touch bits, which the row's words cover.
  void PassTo(const uint64_t* bits, int32_t first, int32_t last, int32_t row) {
    const uint64_t* m = Mask(row);
    for (int32_t k = first; k <= last; ++k) {
      const uint64_t w = bits[k];
      // A span taken here may reach on into later words: the mask then shows
      // them taken.
      for (uint64_t open = w & ~m[k]; open != 0; open = w & ~m[k]) {
        TakeRun(row, 64 * k + std::countr_zero(open));
      }
    }
  }

  // The reach of the news: one pixel past them each side, its words [wa_, wb_];
  // beside: the pixels just beside each run, within: the news over those words.
  void Reach(const uint64_t* news, int32_t first, int32_t last) {
    const int32_t a = 64 * first + std::countr_zero(news[first]) - 1;
    const int32_t b = 64 * last + 64 - std::countl_zero(news[last]);
    wa_ = std::max(a, 0) >> 6;
    wb_ = b >> 6;  // b <= width_
    uint64_t* beside = s_.reach_.data();
    uint64_t* within = beside + words_;
    for (int32_t k = wa_; k <= wb_; ++k) {
      const uint64_t n = k >= first && k <= last ? news[k] : 0;
      within[k] = n;
      const uint64_t before = k > first && k - 1 <= last ? news[k - 1] >> 63 : 0;
      const uint64_t after = k >= first - 1 && k < last ? news[k + 1] << 63 : 0;
      beside[k] = ~n & ((n << 1 | before) | (n >> 1 | after));
    }
  }

  // Rows lo .. hi taken and not yet emitted; none when lo > hi.
  struct Pending {
    int32_t lo, hi;
  };

  // The rows from row + step on where every pixel of the news is open and the
  // pixels just beside each of its runs are not: there the news' runs are
  // exactly the open runs they touch, so each such row is taken and emitted
  // whole here, with nothing to pass on but to the next. Open pixels elsewhere
  // (inside a box the fill goes round) do not stop it. The rows join out, the
  // rows next to them not yet emitted, and go out a batch at a time, small
  // enough to be stored while the pixels just read are still at hand. The last
  // row taken, or row itself.
  int32_t Sweep(const uint64_t* news, int32_t first, int32_t last, int32_t row, int32_t step,
                Pending& out, FloodEmit emit, void* context) {
    const uint64_t* beside = s_.reach_.data();
    const uint64_t* within = beside + words_;
    const int32_t wa = wa_, wb = wb_;
    const int32_t batch = batch_;
    // The last word a new row reads: the one past the width comes with it.
    const int32_t end_word = 64 * (wb + 1) >= width_ ? words_ - 1 : wb;
    int32_t d = row + step;
    while (d >= 1 && d <= height_) {
      int32_t taken = 1;
      if (rows_[d].read == fill_) {
        if (!Continues(d, first, last, wa, wb, news, within, beside)) break;
        Hold(d, news, first, last);
      } else {
        // Most rows swept are new: as many as follow, up to the batch's room,
        // read and checked in one go, which stops at the first that does not
        // go on.
        const int32_t count =
            std::min(batch - (out.hi - out.lo + 1), step < 0 ? d - ReadAbove(d) : ReadBelow(d) - d);
        taken = LoadSweep(d, count, step, wa, end_word, wb - wa + 1, within + wa, beside + wa);
        NoteSwept(d, std::min(taken + 1, count), step, wa, end_word);
        if (taken == 0) break;
      }
      d += step * taken;
      const int32_t end = d - step;
      (step < 0 ? out.lo : out.hi) = end;
      if (out.hi - out.lo + 1 >= batch) {
        Emit(out, news, first, last, emit, context);
        out = step < 0 ? Pending{end, end - 1} : Pending{end + 1, end};
      }
    }
    return d - step;
  }

  // Rows taken from what was read before are painted together, down the rows,
  // once the popped row is done; their words are read, so that may come late.
  void Hold(int32_t d, const uint64_t* news, int32_t first, int32_t last) {
    if (d == held_lo_ - 1) {
      held_lo_ = d;
    } else if (d == held_hi_ + 1) {
      held_hi_ = d;
    } else {
      Paint(news, first, last);
      held_lo_ = held_hi_ = d;
    }
  }

  void Paint(const uint64_t* news, int32_t first, int32_t last) {
    if (paint_ == nullptr || held_lo_ > held_hi_) return;
    const int32_t y = area_.y0 + held_lo_ - 1, count = held_hi_ - held_lo_ + 1;
    uint8_t* at = paint_->pixels + static_cast<size_t>(y) * area_.stride;
    if (area_.wide) {
      StoreRowsBits(reinterpret_cast<uint32_t*>(at) + area_.x0, area_.stride / sizeof(uint32_t),
                    count, y, news, first, last, *paint_->eights);
    } else {
      StoreRowsBits(at + area_.x0, area_.stride, count, y, news, first, last, *paint_->patterns);
    }
    held_lo_ = 0;
    held_hi_ = -1;
  }

  void MarkRead(int32_t row) { read_[row >> 6] |= uint64_t{1} << (row & 63); }

  // The read rows of a sweep from d on, step apart: words [first, last] of each.
  void NoteSwept(int32_t d, int32_t read, int32_t step, int32_t first, int32_t last) {
    for (int32_t i = 0; i < read; ++i) {
      FloodScratch::Row& r = rows_[d + step * i];
      r.read = fill_;
      r.first = first;
      r.last = last;
    }
    MarkRead(step < 0 ? d - read + 1 : d, step < 0 ? d : d + read - 1);
  }

  // Rows lo .. hi, a word at a time.
  void MarkRead(int32_t lo, int32_t hi) {
    const int32_t i = lo >> 6, j = hi >> 6;
    const uint64_t head = From(lo), tail = kAll >> (63 - (hi & 63));
    if (i == j) {
      read_[i] |= head & tail;
      return;
    }
    read_[i] |= head;
    for (int32_t k = i + 1; k < j; ++k) read_[k] = kAll;
    read_[j] |= tail;
  }

  // The nearest row below d (greater) that has words read; row height_ + 1 has.
  int32_t ReadBelow(int32_t d) const {
    int32_t i = (d + 1) >> 6;
    uint64_t v = read_[i] & From(d + 1);
    while (v == 0) v = read_[++i];
    return 64 * i + std::countr_zero(v);
  }

  // The nearest row above d (less) that has words read; row 0 has.
  int32_t ReadAbove(int32_t d) const {
    int32_t i = (d - 1) >> 6;
    uint64_t v = read_[i] & ~(From(d - 1) << 1);
    while (v == 0) v = read_[--i];
    return 64 * i + 63 - std::countl_zero(v);
  }

  // Whether row d, read before, goes on from the row swept before; if so it is
  // taken.
  bool Continues(int32_t d, int32_t first, int32_t last, int32_t wa, int32_t wb,
                 const uint64_t* news, const uint64_t* within, const uint64_t* beside) {
    Read(d, wa, wb);
    uint64_t* m = Mask(d);
    uint64_t differ = 0;
    for (int32_t k = wa; k <= wb; ++k) differ |= (m[k] & within[k]) | (beside[k] & ~m[k]);
    if (differ != 0) return false;
    for (int32_t k = first; k <= last; ++k) m[k] |= news[k];
    return true;
  }

  // Rows painted in place went out as they were taken.
  void Emit(const Pending& rows, const uint64_t* news, int32_t first, int32_t last, FloodEmit emit,
            void* context) const {
    if (paint_ != nullptr) return;
    emit(context, area_.y0 + rows.lo - 1, area_.y0 + rows.hi - 1, news, first, last);
  }

  int32_t PixelBytes() const { return area_.wide ? 4 : 1; }

  // Takes the open run of a row through x.
  [[gnu::noinline]] void TakeRun(int32_t row, int32_t x) {
    const int32_t right = NextSet(row, x) - 1;
    Take(row, PrevSet(row, x) + 1, right);
  }

  // Takes pixels a .. b of a row, and puts the row on the stack if it is not.
  [[gnu::always_inline]] void Take(int32_t row, int32_t a, int32_t b) {
    uint64_t* m = Mask(row);
    uint64_t* n = News(row);
    const int32_t i = a >> 6, j = b >> 6;
    const uint64_t head = From(a), tail = kAll >> (63 - (b & 63));
    if (i == j) {
      m[i] |= head & tail;
      n[i] |= head & tail;
    } else {
      m[i] |= head;
      n[i] |= head;
      for (int32_t k = i + 1; k < j; ++k) m[k] = n[k] = kAll;
      m[j] |= tail;
      n[j] |= tail;
    }
    FloodScratch::Row& r = rows_[row];
    if (r.news_last < 0) {
      r.news_first = i;
      r.news_last = j;
      stack_[top_++] = row;
      return;
    }
    r.news_first = std::min(r.news_first, i);
    r.news_last = std::max(r.news_last, j);
  }

  const FloodArea& area_;
  const FloodPaint* paint_;  // painting in place, else emitting
  uint32_t border_;
  int32_t width_, height_;
  int32_t words_;
  FloodScratch& s_;
  uint32_t fill_ = 0;
  uint64_t* mask_ = nullptr;  // row by row: its mask, then its news
  FloodScratch::Row* rows_ = nullptr;
  int32_t* stack_ = nullptr;
  uint64_t* read_ = nullptr;
  int32_t top_ = 0;
  int32_t wa_ = 0, wb_ = 0;             // the news' reach
  int32_t batch_ = 1;                   // rows a sweep emits at once
  int32_t held_lo_ = 0, held_hi_ = -1;  // rows to paint, taken from rows read before
};

void FloodRows(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
               FloodScratch& scratch, FloodEmit emit, void* context) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  FloodSearch search(area, border, scratch, nullptr);
  search.Run(seed_x - area.x0, seed_y - area.y0, emit, context);
}

void FloodPaintRows(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
                    FloodScratch& scratch, const FloodPaint& paint) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  FloodSearch search(area, border, scratch, &paint);
  search.Run(seed_x - area.x0, seed_y - area.y0, nullptr, nullptr);
}

}  // namespace gfx::detail
