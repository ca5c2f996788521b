// Built without libpng.
#include "graphics/image_files/png_file.h"

namespace gfx::detail {

ImageError DecodePng(std::span<const uint8_t> /*bytes*/, ImagePixels& image,
                     const ImageLimits& /*limits*/) {
  image = {};
  return ImageError::kNotBuilt;
}

ImageError EncodePng(const ImagePixels& /*image*/, std::vector<uint8_t>& bytes) {
  bytes.clear();
  return ImageError::kNotBuilt;
}

}  // namespace gfx::detail
