// Nearest-neighbour scaling of a decoded image into a rectangle of any size,
// as a picture read from a file is stretched into the rectangle it is shown in.
//
// Destination pixel (x, y) of a width x height rectangle takes the source pixel
// (x * source.width / width, y * source.height / height), so the first and
// last rows and columns of both line up and every source pixel that is shown
// covers a run of equal length to within one pixel.
#pragma once

#include <cstdint>

#include "graphics/image_files/image_pixels.h"

namespace gfx::detail {

// The longest side of a destination rectangle: any span of two int coordinates.
inline constexpr int64_t kMaxScaledSize = int64_t{1} << 32;

// Part of the destination rectangle, in its own coordinates: a caller that
// clips to the screen asks only for what it shows.
struct ScaleWindow {
  int64_t left = 0;
  int64_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The source column (or row) that destination position `at` of a rectangle
// `size` long takes; `at` is clamped into 0..size-1. Needs 1 <= size <=
// kMaxScaledSize and source_size >= 1.
int32_t NearestSource(int64_t at, int64_t size, int32_t source_size);

// The window of `source` scaled to width x height. Empty (0 x 0) when the
// source is not a valid image, width or height is outside 1..kMaxScaledSize,
// the window does not lie inside the rectangle or holds more pixels than the
// default limits allow.
ImagePixels ScaleNearest(const ImagePixels& source, int64_t width, int64_t height,
                         const ScaleWindow& window);

// The whole of `source` scaled to width x height (each 1..INT32_MAX, and
// width * height within the default limits' pixel count); otherwise empty.
ImagePixels ScaleNearest(const ImagePixels& source, int32_t width, int32_t height);

}  // namespace gfx::detail
