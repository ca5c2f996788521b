// Arbitrary bytes as a .BMP file. Whatever they hold: no crash, no read outside
// the input, a reason for every refusal, an image inside the limits for every
// file taken, and that image written and read back unchanged.
//
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "graphics/image_files/bmp_file.h"

namespace {

using gfx::detail::ImageError;
using gfx::detail::ImageLimits;
using gfx::detail::ImagePixels;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small limits keep each run quick; the checks are the same at any size.
  const ImageLimits limits{2048, 2048, 1U << 20};
  ImagePixels image;
  const ImageError error =
      gfx::detail::DecodeBmp(std::span<const uint8_t>(data, size), image, limits);
  if (error != ImageError::kNone) {
    Check(image.width == 0 && image.height == 0 && image.pixels.empty());
    return 0;
  }
  Check(image.Valid());
  Check(image.width <= limits.max_width && image.height <= limits.max_height);
  Check(image.pixels.size() <= limits.max_pixels);
  for (uint32_t p : image.pixels) Check(p <= 0xFFFFFF);

  std::vector<uint8_t> again;
  Check(gfx::detail::EncodeBmp(image, again) == ImageError::kNone);
  ImagePixels back;
  Check(gfx::detail::DecodeBmp(again, back, limits) == ImageError::kNone);
  Check(back.width == image.width && back.height == image.height && back.pixels == image.pixels);
  return 0;
}
