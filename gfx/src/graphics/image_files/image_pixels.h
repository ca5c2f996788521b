// Decoded images as the image file codecs hand them out and take them in.
//
// An image is width x height pixels, rows top to bottom, each pixel 0x00RRGGBB.
// The codecs are pure: bytes in, pixels out, and pixels in, bytes out; opening
// and writing files is the caller's. Every reader refuses what its limits do
// not allow before it allocates for it.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx::detail {

struct ImagePixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, 0x00RRGGBB

  bool Valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  }
};

// What a reader accepts. The defaults take any picture a program could show
// and keep a hostile header from asking for more than 256 MiB of pixels.
struct ImageLimits {
  int32_t max_width = 16384;
  int32_t max_height = 16384;
  uint64_t max_pixels = 64ULL * 1024 * 1024;
};

enum class ImageError : uint8_t {
  kNone,
  kNotThisFormat,  // the signature is not the format's
  kTruncated,      // the data ends before the image does
  kDamaged,        // a field contradicts the format or the file's own sizes
  kUnsupported,    // a valid variant this reader does not decode
  kTooLarge,       // beyond the limits (or, writing, beyond the format's)
  kNotBuilt,       // the format's library is not in this build
  kBadImage,       // writing: the pixels do not form a valid image
};

// A short English reason, for messages: "truncated", "damaged", ...
const char* ImageErrorText(ImageError error);

}  // namespace gfx::detail
