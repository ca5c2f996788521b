// GIF's LZW coding of an image's colour indices, where pixels the picture
// already shows may be coded as either their own index or the transparent one.
// Indices of 2 to 8 bits: 16 colours for indexed frames, up to 256 for RGB ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx::detail {

// The smallest code size GIF allows for 16 colours: indices 0..15, clear 16,
// end 17.
inline constexpr int kLzwMinCodeSize = 4;
// The code sizes GIF allows: 2 also for tables of 2 colours, 8 for 256.
inline constexpr int kLzwSmallestCodeSize = 2;
inline constexpr int kLzwLargestCodeSize = 8;

// How an image may be coded: indices of code_size bits (2..8). Where free is
// not null, pixels with free[i] != 0 that lie in runs (in raster order) of at
// least min_free_run such pixels may take the index transparent instead of
// their own (transparent < 2^code_size, used by no pixel that is not free;
// any other transparent leaves every pixel its own index): such a pixel is
// transparent where the string table goes on with that, else its own index. A full table is
// cleared, or with keep_full_table kept to the end: either may code an image smaller.
struct LzwChoices {
  const uint8_t* free = nullptr;
  int transparent = 0;
  size_t min_free_run = 1;
  bool keep_full_table = false;
  int code_size = kLzwMinCodeSize;
};

// Codes n indices (each below 2^code_size; higher bits are ignored) into out
// as GIF sub-blocks (a length byte, then up to 255 bytes each; no
// terminator). A code_size outside 2..8 codes nothing and leaves out empty.
void LzwCode(const uint8_t* indices, size_t n, const LzwChoices& choices,
             std::vector<uint8_t>& out);

}  // namespace gfx::detail
