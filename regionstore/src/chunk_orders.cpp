#include "chunk_orders.h"

#include "regionstore/store.h"
#include "wrap16.h"

namespace regionstore {
namespace {

// Rows lo..hi of a row order, or columns of its column twin. Taken in 32 bits,
// so the strips of an image at the plane's edge end there instead of wrapping
// round; a sound sequence only ever emits spans inside the image.
struct Span1D {
  int32_t lo;
  int32_t hi;
};

// Each order runs on one axis; this turns an axis span back into a rectangle
// that covers the image's full extent across it.
class StripEmitter {
 public:
  StripEmitter(const Rectangle& image, bool columns, const ChunkSink& sink)
      : image_(image), columns_(columns), sink_(sink) {}

  bool operator()(Span1D s) const {
    Rectangle r = image_;
    if (columns_) {
      r.X1 = Wrap16(s.lo);
      r.X2 = Wrap16(s.hi);
    } else {
      r.Y1 = Wrap16(s.lo);
      r.Y2 = Wrap16(s.hi);
    }
    return sink_(r);
  }

 private:
  Rectangle image_;
  bool columns_;
  const ChunkSink& sink_;
};

Span1D Moved(Span1D s, int32_t by) { return {s.lo + by, s.hi + by}; }

void PullForward(int32_t lo, int32_t hi, int32_t step, const StripEmitter& emit) {
  Span1D r{lo, lo + step - 1};
  while (r.hi < hi) {
    if (!emit(r)) return;
    r = Moved(r, step);
  }
  r.hi = hi;
  emit(r);
}

void PullBackward(int32_t lo, int32_t hi, int32_t step, const StripEmitter& emit) {
  Span1D r{hi - (step - 1), hi};
  while (r.lo > lo) {
    if (!emit(r)) return;
    r = Moved(r, -step);
  }
  r.lo = lo;
  emit(r);
}

void Merge(int32_t lo, int32_t hi, int32_t step, const StripEmitter& emit) {
  Span1D a{lo, lo + step - 1};
  Span1D b{hi - (step - 1), hi};
  while (a.hi < b.lo) {
    if (!emit(a)) return;
    a = Moved(a, step);
    if (!emit(b)) return;
    b = Moved(b, -step);
  }
  // What lies between the fronts goes from the top down; the last piece of it
  // is the meeting strip, if anything is left.
  Span1D r = a;
  while (r.hi < b.hi) {
    if (!emit(r)) return;
    r = Moved(r, step);
  }
  if (r.lo > b.hi) return;
  r.hi = b.hi;
  emit(r);
}

void Expand(int32_t lo, int32_t hi, int32_t step, const StripEmitter& emit) {
  // The middle row closes the upper half, which takes the odd row.
  const int32_t middle =
      lo + (UnsignedDiff(static_cast<int16_t>(hi), static_cast<int16_t>(lo)) >> 1);
  Span1D a{middle - (step - 1), middle};
  Span1D b{middle + 1, middle + step};
  while (a.lo > lo && b.hi < hi) {
    if (!emit(a)) return;
    a = Moved(a, -step);
    if (!emit(b)) return;
    b = Moved(b, step);
  }
  if (a.hi >= lo) {
    a.lo = lo;
    if (!emit(a)) return;
  }
  if (b.lo <= hi) {
    b.hi = hi;
    emit(b);
  }
}

}  // namespace

void ForEachChunk(const ImageHeader& header, uint16_t decide_size, const ChunkSink& sink) {
  const Rectangle image = header.Bounds();
  if (MovesAsOneChunk(header, decide_size)) {
    sink(image);
    return;
  }
  const bool columns = IsColumnOrder(header.Mode);
  const StripEmitter emit(image, columns, sink);
  const int16_t lo = columns ? image.X1 : image.Y1;
  const int16_t hi = columns ? image.X2 : image.Y2;
  const int32_t step = header.StripStep;
  switch (header.Mode & kModeOrderMask) {
    case PullDown:
    case PullRight:
      PullForward(lo, hi, step, emit);
      break;
    case PullUp:
    case PullLeft:
      PullBackward(lo, hi, step, emit);
      break;
    case MergeVertical:
    case MergeHorizontal:
      Merge(lo, hi, step, emit);
      break;
    default:  // ExpandVertical, ExpandHorizontal
      Expand(lo, hi, step, emit);
      break;
  }
}

}  // namespace regionstore
