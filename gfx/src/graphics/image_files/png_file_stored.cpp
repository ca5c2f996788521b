// PNG files where there is no libpng (Windows): written through the PNG writer
// of our own, uncompressed; reading them needs an inflater this build lacks.
#include "graphics/image_files/png_file.h"
#include "graphics/image_files/png_stored.h"

namespace gfx::detail {

ImageError DecodePng(std::span<const uint8_t> /*bytes*/, ImagePixels& image,
                     const ImageLimits& /*limits*/) {
  image = {};
  return ImageError::kNotBuilt;
}

ImageError EncodePng(const ImagePixels& image, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!image.Valid()) return ImageError::kBadImage;
  bytes = EncodeStoredRgbPng(static_cast<uint32_t>(image.width),
                             static_cast<uint32_t>(image.height), image.pixels);
  return bytes.empty() ? ImageError::kTooLarge : ImageError::kNone;
}

}  // namespace gfx::detail
