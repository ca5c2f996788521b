// The region of a flood fill, row by row: a pure function over a picture,
// drawing happens elsewhere.
//
// The region is every pixel 4-connected to the seed inside the rectangle
// [x0, x1] x [y0, y1] whose colour is not `border`. It comes out as rows of bits,
// 64 pixels a word; each of its pixels comes out exactly once. The work list is
// a stack of rows, each on it at most once at a time (no recursion), so its
// memory is bounded by the rectangle's height; nothing is read outside the
// rectangle, which must lie within the picture.
//
// The picture is read 64 pixels (a word of the mask) at a time, each word when
// the fill first needs it and never again in the same fill, so the work grows
// with the region rather than the rectangle. Pixels come out only after the
// words they lie in were read, so emit may change them as it goes without
// changing the region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace gfx::detail {

struct FloodArea {
  const uint8_t* pixels;   // the picture, row by row
  size_t stride;           // bytes from one row to the next
  int32_t x0, y0, x1, y1;  // the rectangle, inclusive
  bool wide = false;       // 32-bit pixels; else 8-bit colour indices
};

// The memory of a fill, kept by a caller that fills often so that a small fill
// costs no more than its rows: its arrays grow with the largest rectangle and
// are never cleared between fills.
class FloodScratch {
 public:
  struct Row;

 private:
  friend class FloodSearch;
  // Row by row, with a row past each end that is all border: the row's mask
  // (border or taken), then its news (taken and not yet passed to the rows
  // beside), row_words_ words each.
  std::vector<uint64_t> rows_words_;
  int32_t row_words_ = 0;
  std::vector<Row> rows_;
  std::vector<int32_t> stack_;   // rows with news
  std::vector<uint64_t> reach_;  // the pixels beside a sweep's runs
  std::vector<uint64_t> read_;   // a bit a row: whether this fill read any of its words
  uint32_t fill_ = 0;
};

struct FloodScratch::Row {
  uint32_t read = 0;  // the fill that read [first, last] of this row's words
  int32_t first = 0, last = -1;
  int32_t news_first = 0, news_last = -1;  // the new bits' words, empty off the stack
};

// emit(context, y_first, y_last, bits, first, last): the region's pixels in
// each of rows y_first .. y_last, bit i of bits[k] for pixel x0 + 64 k + i, k in
// [first, last] (bits outside that range are not to be read). Called for a row
// perhaps several times, with pixels never given before; nothing when the seed
// lies outside the rectangle or has the border colour. For 32-bit pixels border
// is compared whole, for indices its low byte. Not to be called again with the
// same scratch from within emit.
using FloodEmit = void (*)(void* context, int32_t y_first, int32_t y_last, const uint64_t* bits,
                           int32_t first, int32_t last);
void FloodRows(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
               FloodScratch& scratch, FloodEmit emit, void* context);

// The region filled in place: each of its pixels p (x0 + 64 k + i of row y, as
// emit would give it) takes pixel 64 k + i mod 8 of the pattern's row y mod 8,
// patterns[y mod 8] for indices (byte j for pixel j), eights[y mod 8] for
// 32-bit pixels, written through pixels, the picture of area made writable.
// A pixel changes only after the search has read it, so the region is the
// one the picture held before, whatever colour the fill leaves.
struct FloodPaint {
  uint8_t* pixels;
  const uint64_t (*patterns)[8];   // 8 rows, for indices
  const uint32_t (*eights)[8][8];  // 8 rows, for 32-bit pixels
};
void FloodPaintRows(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
                    FloodScratch& scratch, const FloodPaint& paint);

// The same as spans: emit(y, x_first, x_last) for every run of a row's
// pixels, in picture coordinates; each pixel in exactly one span.
template <typename Emit>
void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
                FloodScratch& scratch, Emit&& emit) {
  struct Context {
    std::remove_reference_t<Emit>* emit;
    int32_t x0;
  } context{&emit, area.x0};
  FloodRows(
      area, seed_x, seed_y, border, scratch,
      [](void* c, int32_t y_first, int32_t y_last, const uint64_t* bits, int32_t first,
         int32_t last) {
        const auto& [out, x0] = *static_cast<Context*>(c);
        for (int32_t y = y_first; y <= y_last; ++y) {
          int32_t run = -1;  // where the open run began, -1 none
          for (int32_t k = first; k <= last; ++k) {
            for (int32_t i = 0; i < 64; ++i) {
              const bool in = ((bits[k] >> i) & 1) != 0;
              const int32_t x = 64 * k + i;
              if (in && run < 0) run = x;
              if (!in && run >= 0) {
                (*out)(y, x0 + run, x0 + x - 1);
                run = -1;
              }
            }
          }
          if (run >= 0) (*out)(y, x0 + run, x0 + 64 * (last + 1) - 1);
        }
      },
      &context);
}

template <typename Emit>
void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint32_t border,
                Emit&& emit) {
  FloodScratch scratch;
  FloodSpans(area, seed_x, seed_y, border, scratch, emit);
}

}  // namespace gfx::detail
