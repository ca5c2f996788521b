/*
 * Scales by picking source pixels, without blending. ScaleNearest checks the request, works out
 * the source column of each window column once, then finds one source row per output row and
 * copies through that table. Positions are measured in the full rectangle, so a window matches the
 * same part of an unclipped result.
 */
#include "graphics/image_files/image_scale.h"

#include <cstddef>
#include <vector>

namespace gfx::detail {

int32_t NearestSource(int64_t at, int64_t size, int32_t source_size) {
  if (at < 0) at = 0;
  if (at >= size) at = size - 1;
  // Position 5 of 10 over a source of 4 gives 5 * 4 / 10 = 2.
  if (size > kMaxScaledSize) return 0;  // outside the contract; no overflow either
  // at < 2^32 and source_size < 2^31: the product fits.
  return static_cast<int32_t>(at * source_size / size);
}

ImagePixels ScaleNearest(const ImagePixels& source, int64_t width, int64_t height,
                         const ScaleWindow& window) {
  ImagePixels out;
  // Subtracting the window size from the checked side avoids the overflow that left + width could
  // cause.
  if (!source.Valid() || width < 1 || height < 1 || window.width < 1 || window.height < 1 ||
      window.left < 0 || window.top < 0 || window.left > width - window.width ||
      window.top > height - window.height || width > kMaxScaledSize || height > kMaxScaledSize)
    return out;
  if (static_cast<uint64_t>(window.width) * static_cast<uint64_t>(window.height) >
      ImageLimits{}.max_pixels)
    return out;
  out.width = window.width;
  out.height = window.height;
  out.pixels.resize(static_cast<size_t>(window.width) * static_cast<size_t>(window.height));
  // The columns are the same for every row, so the division is done once per column.
  std::vector<int32_t> columns(static_cast<size_t>(window.width));
  for (int32_t x = 0; x < window.width; ++x)
    columns[static_cast<size_t>(x)] = NearestSource(window.left + x, width, source.width);
  uint32_t* dst = out.pixels.data();
  for (int32_t y = 0; y < window.height; ++y) {
    const int32_t sy = NearestSource(window.top + y, height, source.height);
    const uint32_t* row =
        source.pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(source.width);
    for (int32_t sx : columns) *dst++ = row[sx];
  }
  return out;
}

ImagePixels ScaleNearest(const ImagePixels& source, int32_t width, int32_t height) {
  return ScaleNearest(source, width, height, ScaleWindow{0, 0, width, height});
}

}  // namespace gfx::detail
