// A row of pixels as a bit mask of where one colour lies, 64 pixels a word: the
// flood fill's view of its borders. A portable form and, where the CPU has
// them, AVX2 and AVX-512BW forms, chosen at run time; all give the same words.
#pragma once

#include <cstdint>

namespace gfx::detail {

// Sets out[0 .. width / 64] to the row's mask: bit i of word k for pixel
// 64 k + i equal to border, and every bit from width on set, so that a search
// to the right always stops inside the row. Reads in[0 .. width - 1] only.
void BorderMask(const uint8_t* in, int32_t width, uint8_t border, uint64_t* out);

enum class BorderPath {
  kFastest,  // the default: the widest the CPU has
  kAvx512,
  kAvx2,
  kPortable,
};

// Uses path from now on; false, with the path unchanged, when the CPU (or this
// build) does not have it.
bool UseBorderPath(BorderPath path);

}  // namespace gfx::detail
