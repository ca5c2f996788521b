// Windows bitmap (.BMP) files.
//
// Reading takes the file header and a BITMAPINFOHEADER or one of its later,
// longer forms (V2..V5, read for the same fields; colour spaces are ignored);
// 1-, 4- and 8-bit palettised pixels, 16-, 24- and 32-bit pixels, BI_RGB and,
// for 16 and 32 bits, BI_BITFIELDS masks; rows bottom-up (positive height) or
// top-down (negative height). Alpha is dropped. A palette index beyond the
// file's palette reads as black. Compressed (RLE, JPEG, PNG) bitmaps and the
// old 12-byte core header are refused as unsupported.
//
// Every offset and size is checked against the input before it is read: the
// reader never reads outside `bytes`, and allocates only for an image that the
// limits allow and whose pixel data is all there. The file header's total size
// field is not trusted (writers get it wrong); the pixel data must fit in the
// input, the last row's padding excepted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/image_files/image_pixels.h"

namespace gfx::detail {

// Decodes `bytes` into `image`. On any error `image` is left empty (0 x 0).
ImageError DecodeBmp(std::span<const uint8_t> bytes, ImagePixels& image,
                     const ImageLimits& limits = {});

// Encodes a valid image as a 24-bit, bottom-up, BI_RGB bitmap with a
// BITMAPINFOHEADER into `bytes` (replacing what it held). kBadImage for an
// invalid image, kTooLarge when the file would pass 4 GiB; `bytes` is then empty.
ImageError EncodeBmp(const ImagePixels& image, std::vector<uint8_t>& bytes);

}  // namespace gfx::detail
