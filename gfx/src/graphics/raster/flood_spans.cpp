// A span fill over a bit mask of the rectangle, a 64-bit word per 64 pixels:
// border pixels and pixels already in a span are set in it, so the search for a
// span's ends and for the open runs beside it reads 64 pixels at a time. A row's
// mask is made when the fill first reaches the row.
#include "graphics/raster/flood_spans.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "graphics/raster/border_masks.h"

namespace gfx::detail {
namespace {
constexpr uint64_t kAll = ~uint64_t{0};

// Bits at and above x mod 64.
uint64_t From(int32_t x) { return kAll << (x & 63); }

// A row of the mask. Each row has at least one bit past the rectangle's width,
// set, so a search to the right always stops inside the row.
struct MaskRow {
  uint64_t* w;

  bool Test(int32_t x) const { return ((w[x >> 6] >> (x & 63)) & 1) != 0; }

  // The first set bit at or after x.
  int32_t NextSet(int32_t x) const {
    int32_t i = x >> 6;
    uint64_t v = w[i] & From(x);
    while (v == 0) v = w[++i];
    return i * 64 + std::countr_zero(v);
  }

  // The first clear bit at or after x, or end if there is none before end.
  int32_t NextClear(int32_t x, int32_t end) const {
    int32_t i = x >> 6;
    const int32_t last = (end - 1) >> 6;
    uint64_t v = ~w[i] & From(x);
    while (v == 0) {
      if (++i > last) return end;
      v = ~w[i];
    }
    const int32_t at = i * 64 + std::countr_zero(v);
    return at < end ? at : end;
  }

  // The last set bit before x, or -1.
  int32_t PrevSet(int32_t x) const {
    int32_t i = x >> 6;
    uint64_t v = w[i] & ~From(x);
    while (v == 0) {
      if (--i < 0) return -1;
      v = w[i];
    }
    return i * 64 + 63 - std::countl_zero(v);
  }

  // Sets bits a .. b, a <= b.
  void Set(int32_t a, int32_t b) const {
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
};
}  // namespace

void FloodSpansWith(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                    FloodScratch& scratch, void (*emit)(void*, int32_t, int32_t, int32_t),
                    void* context) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  const int32_t width = area.x1 - area.x0 + 1;
  const int32_t height = area.y1 - area.y0 + 1;
  const auto words = static_cast<size_t>(width / 64 + 1);
  const auto rows = static_cast<size_t>(height);
  // Set where a pixel is border or already taken; the region's pixels may keep
  // any colour, so the picture itself cannot say which were taken.
  std::vector<uint64_t>& mask = scratch.mask_;
  std::vector<uint32_t>& read = scratch.read_;
  if (mask.size() < words * rows) mask.resize(words * rows);
  if (read.size() < rows) read.resize(rows, 0);
  // A row belongs to this fill once its mark is this fill's number.
  if (++scratch.fill_ == 0) {
    std::fill(read.begin(), read.end(), 0);
    scratch.fill_ = 1;
  }
  const uint32_t fill = scratch.fill_;
  auto row = [&](int32_t y) {
    uint64_t* w = &mask[static_cast<size_t>(y) * words];
    if (read[static_cast<size_t>(y)] != fill) {
      read[static_cast<size_t>(y)] = fill;
      BorderMask(area.pixels + static_cast<size_t>(area.y0 + y) * area.stride +
                     static_cast<size_t>(area.x0),
                 width, border, w);
    }
    return MaskRow{w};
  };
  using Seed = FloodScratch::Seed;
  // A seed is pushed once per open run beside a span, and every span takes its
  // pixels for good, so the list stays within a few times the area.
  std::vector<Seed>& work = scratch.work_;
  work.clear();
  work.push_back({seed_x - area.x0, seed_y - area.y0, -1, -1, 0, -1});
  // Pushes a seed per open run of row ny within [a, b].
  auto open_runs = [&](const MaskRow n, int32_t ny, int32_t a, int32_t b, int32_t y, int32_t l,
                       int32_t r) {
    for (int32_t x = a; x <= b;) {
      x = n.NextClear(x, b + 1);
      if (x > b) break;
      const int32_t end = n.NextSet(x);
      work.push_back({x, ny, end - 1, y, l, r});
      x = end;
    }
  };
  while (!work.empty()) {
    const Seed s = work.back();
    work.pop_back();
    const MaskRow r = row(s.y);
    if (r.Test(s.x)) continue;
    // A span takes the whole open run it lies in, and bits are only ever set:
    // while s.x is open, its run still ends where it did when it was pushed.
    const int32_t left = r.PrevSet(s.x) + 1;
    const int32_t right = s.end >= 0 ? s.end : r.NextSet(s.x) - 1;
    r.Set(left, right);
    for (int32_t ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const MaskRow n = row(ny);
      if (ny != s.from_y || s.from_x0 > s.from_x1) {
        open_runs(n, ny, left, right, s.y, left, right);
        continue;
      }
      // The pushing span took all of its own row, so only the parts of this
      // span that reach past it can meet open pixels there.
      open_runs(n, ny, left, std::min(right, s.from_x0 - 1), s.y, left, right);
      open_runs(n, ny, std::max(left, s.from_x1 + 1), right, s.y, left, right);
    }
    // Last: both rows beside it are read, so emit may change the span's pixels.
    emit(context, area.y0 + s.y, area.x0 + left, area.x0 + right);
  }
}

}  // namespace gfx::detail
