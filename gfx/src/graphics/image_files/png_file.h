// PNG files, through libpng (in a build without it both calls give kNotBuilt).
//
// Reading takes every PNG colour type and depth: palettes and grey are
// expanded, 16-bit samples cut to 8, alpha and transparency dropped, interlaced
// images put together. libpng's errors come back as results (never as a jump
// past the caller, never a message on standard error); the input is read
// through a bounded reader that never passes its end; the limits are given to
// libpng before it allocates rows, and ancillary chunks are capped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/image_files/image_pixels.h"

namespace gfx::detail {

// Decodes `bytes` into `image`. On any error `image` is left empty (0 x 0).
ImageError DecodePng(std::span<const uint8_t> bytes, ImagePixels& image,
                     const ImageLimits& limits = {});

// Encodes a valid image as an 8-bit RGB PNG into `bytes` (replacing what it
// held); kBadImage for an invalid image, `bytes` then empty.
ImageError EncodePng(const ImagePixels& image, std::vector<uint8_t>& bytes);

}  // namespace gfx::detail
