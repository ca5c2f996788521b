/*
 * Maps each image error to a fixed English phrase; the strings are literals, so callers never free
 * them.
 */
#include "graphics/image_files/image_pixels.h"

namespace gfx::detail {

const char* ImageErrorText(ImageError error) {
  switch (error) {
    case ImageError::kNone:
      return "no error";
    case ImageError::kNotThisFormat:
      return "not a file of this format";
    case ImageError::kTruncated:
      return "truncated";
    case ImageError::kDamaged:
      return "damaged";
    case ImageError::kUnsupported:
      return "a variant of the format that is not supported";
    case ImageError::kTooLarge:
      return "too large";
    case ImageError::kNotBuilt:
      return "the format is not available in this build";
    case ImageError::kBadImage:
      return "not a valid image";
  }
  // Reached only by a value that matches no enumerator; without a default label, compilers can
  // warn when a new one is left out.
  return "unknown error";
}

}  // namespace gfx::detail
