// The region of a flood fill as row spans: a pure function over a picture,
// drawing happens elsewhere.
//
// The region is every pixel 4-connected to the seed inside the rectangle
// [x0, x1] x [y0, y1] whose colour is not `border`. Each of its pixels comes out
// in exactly one span, each span once. The work list is explicit and bounded by
// the rectangle's size (no recursion); nothing is read outside the rectangle,
// which must lie within the picture.
//
// A row of the picture is read when the fill first reaches it, and each span
// comes out after the pixels it covers (and the ones beside it) were read, so
// emit may change a span's pixels as it goes without changing the region.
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
};

// The memory of a fill, kept by a caller that fills often so that a small fill
// costs no more than its rows: nothing in it is cleared between fills.
class FloodScratch {
 public:
  struct Seed {
    int32_t x, y;              // within the rectangle
    int32_t end;               // the last pixel of x's open run when pushed, -1 unknown
    int32_t from_y;            // the row of the span that pushed it
    int32_t from_x0, from_x1;  // that span, empty for the first seed
  };

 private:
  friend void FloodSpansWith(const FloodArea&, int32_t, int32_t, uint8_t, FloodScratch&,
                             void (*)(void*, int32_t, int32_t, int32_t), void*);
  std::vector<uint64_t> mask_;  // border or taken, row by row
  std::vector<uint32_t> read_;  // the fill that last read each row
  std::vector<Seed> work_;
  uint32_t fill_ = 0;
};

// Calls emit(context, y, x_first, x_last) for every span of the region; nothing
// when the seed lies outside the rectangle or has the border colour. Not to be
// called again with the same scratch from within emit.
void FloodSpansWith(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                    FloodScratch& scratch, void (*emit)(void*, int32_t, int32_t, int32_t),
                    void* context);

// The same with emit(y, x_first, x_last) a callable.
template <typename Emit>
void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                FloodScratch& scratch, Emit&& emit) {
  FloodSpansWith(
      area, seed_x, seed_y, border, scratch,
      [](void* f, int32_t y, int32_t a, int32_t b) {
        (*static_cast<std::remove_reference_t<Emit>*>(f))(y, a, b);
      },
      static_cast<void*>(&emit));
}

template <typename Emit>
void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                Emit&& emit) {
  FloodScratch scratch;
  FloodSpans(area, seed_x, seed_y, border, scratch, emit);
}

}  // namespace gfx::detail
