// The colours of an RGB image in the at most 256 a GIF image holds.
//
// An image of 256 colours or fewer keeps them exactly, its table sorted by
// value. Above that, a median cut: the colours are counted in cells of 5 bits
// a channel, the widest box of cells is split at its median until there are
// 255 boxes, and each pixel takes the mean colour of the pixels in its box.
// So a gradient keeps its steps small and even (a box ends up some cells wide
// at most), one index stays free for transparency, and the same pixels always
// give the same table and indices. No dithering: its noise would cost the
// recording more than the steps it hides, and would flicker between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/frame_view.h"

namespace gfx::detail {

// The largest table a GIF image holds.
inline constexpr size_t kMaxGifColours = 256;

struct QuantisedImage {
  std::vector<Rgb> colours;      // the table, at most 256; exact ones sorted by value
  std::vector<uint8_t> indices;  // one a pixel, each below colours.size()
  bool exact = false;            // every pixel has its own colour
};

// The table and indices of n pixels of 4 bytes each (red, green, blue, one
// unused), as an RGB frame holds them. n == 0 gives an empty table.
void QuantiseRgb(const uint8_t* pixels, size_t n, QuantisedImage& out);

}  // namespace gfx::detail
