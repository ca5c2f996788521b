/*
 * Reduces colour values to what the current frame can keep, matching RGB values to the first 16
 * palette entries on an indexed one.
 */
#include "graphics/colour_values.h"

#include "graphics/framebuffer.h"

namespace gfx::detail {

uint8_t NearestIndex(uint32_t pixel, const RgbPalette& palette) {
  const Rgb c = RgbOfPixel(pixel);
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is always accepted
  // first.
  int best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const Rgb& p = palette[static_cast<size_t>(i)];
    const int dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

uint32_t KeptColour(uint32_t value) {
  if (IsRgbValue(value)) {
    if (RgbFrame()) return value;
    return NearestIndex(value & kRgbMask, Palette());
  }
  return value & 0x0F;
}

}  // namespace gfx::detail
