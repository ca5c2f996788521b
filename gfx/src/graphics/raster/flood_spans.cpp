// A span fill: a span is grown to the border on both sides, marked, and the rows
// above and below are searched along it for further spans.
#include "graphics/raster/flood_spans.h"

#include <vector>

namespace gfx::detail {

void FloodSpans(const FloodArea& area, int32_t seed_x, int32_t seed_y, uint8_t border,
                const std::function<void(int32_t, int32_t, int32_t)>& emit) {
  if (seed_x < area.x0 || seed_x > area.x1 || seed_y < area.y0 || seed_y > area.y1) return;
  const auto width = static_cast<size_t>(area.x1 - area.x0 + 1);
  const auto height = static_cast<size_t>(area.y1 - area.y0 + 1);
  auto colour = [&](int32_t x, int32_t y) {
    return area.pixels[static_cast<size_t>(y) * area.stride + static_cast<size_t>(x)];
  };
  if (colour(seed_x, seed_y) == border) return;
  // Pixels already in a span; the region's pixels may keep any colour, so the
  // picture itself cannot say which were taken.
  std::vector<uint8_t> taken(width * height, 0);
  auto is_taken = [&](int32_t x, int32_t y) -> uint8_t& {
    return taken[static_cast<size_t>(y - area.y0) * width + static_cast<size_t>(x - area.x0)];
  };
  auto open = [&](int32_t x, int32_t y) { return colour(x, y) != border && is_taken(x, y) == 0; };
  struct Seed {
    int32_t x, y;
  };
  // Every pushed seed is a pixel not yet taken, and each pixel is pushed at most
  // once per span beside it, so the list stays within a few times the area.
  std::vector<Seed> work{{seed_x, seed_y}};
  while (!work.empty()) {
    const Seed s = work.back();
    work.pop_back();
    if (!open(s.x, s.y)) continue;
    int32_t left = s.x, right = s.x;
    while (left > area.x0 && open(left - 1, s.y)) --left;
    while (right < area.x1 && open(right + 1, s.y)) ++right;
    for (int32_t x = left; x <= right; ++x) is_taken(x, s.y) = 1;
    emit(s.y, left, right);
    for (int32_t ny : {s.y - 1, s.y + 1}) {
      if (ny < area.y0 || ny > area.y1) continue;
      // One seed per run of open pixels along the span.
      bool in_run = false;
      for (int32_t x = left; x <= right; ++x) {
        const bool o = open(x, ny);
        if (o && !in_run) work.push_back({x, ny});
        in_run = o;
      }
    }
  }
}

}  // namespace gfx::detail
