// Arbitrary bytes as a .CHR stroked font. Whatever they hold: no crash, no
// read outside the input, a reason for every refusal, and a font that is taken
// measures and draws every code inside what it says of itself.
//
// Input: the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "graphics/fonts/stroke_font.h"

namespace {

using gfx::detail::ChrError;
using gfx::detail::StrokeScale;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChrError error = ChrError::kNone;
  const auto font = gfx::detail::ParseChrFont(std::span<const uint8_t>(data, size), error);
  Check((font == nullptr) == (error != ChrError::kNone));
  if (font == nullptr) return 0;

  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (const StrokeScale& scale :
       {StrokeScale{}, StrokeScale{10, 1, 10, 1}, StrokeScale{1, 3, 2, 5}}) {
    const int32_t width = gfx::detail::StrokeTextWidth(*font, all, scale);
    const int32_t height = gfx::detail::StrokeTextHeight(*font, scale);
    Check(width >= 0 && height >= 0);
    int32_t last = 0;
    for (size_t n = 1; n <= all.size(); n += 37) {
      const int32_t w = gfx::detail::StrokeTextWidth(*font, all.substr(0, n), scale);
      Check(w >= last);
      last = w;
    }
    // Coordinates are 7-bit in the file and the ascender a signed byte: no
    // stroke strays further from the box than that. A glyph's first stroke
    // starts at its origin on the baseline, which lies inside the box however
    // deep the font puts it.
    const int32_t reach_x = 64 * scale.mult_x / scale.div_x + 1;
    const int32_t reach_y = (128 + 64) * scale.mult_y / scale.div_y + 1;
    const int32_t lowest_y = std::max(reach_y, height);
    gfx::detail::StrokeText(*font, all, scale, [&](const gfx::detail::Stroke& s) {
      for (int32_t x : {s.x1, s.x2}) Check(x >= -reach_x && x <= width + reach_x);
      for (int32_t y : {s.y1, s.y2}) Check(y >= -reach_y && y <= lowest_y);
    });
  }
  return 0;
}
