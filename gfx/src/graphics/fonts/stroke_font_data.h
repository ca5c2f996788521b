// What a stroked font holds once loaded, built-in or from a .CHR file; shared
// by the files of fonts/ only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/fonts/stroke_font.h"

namespace gfx::detail {

class StrokeFont {
 public:
  // A pen position in font units, relative to the glyph's origin on the left
  // of its advance and to the top of the font's box, y downwards. `draw` says
  // whether the pen draws from the previous point to this one or only moves.
  struct Point {
    int16_t x = 0;
    int16_t y = 0;
    bool draw = false;
  };
  struct Glyph {
    uint32_t first = 0;  // into points
    uint32_t count = 0;
    int32_t advance = 0;
    bool present = false;
  };

  // Box height and the baseline's distance from the box top, in font units.
  int32_t height = 0;
  int32_t baseline = 0;
  // Pixels per font unit at scale 1, as a fraction.
  int32_t units_num = 1;
  int32_t units_den = 1;
  // A further stretch across only: the built-in fonts take the classic fonts'
  // widths as well as their heights (1 for a .CHR font, drawn as designed).
  int32_t across_num = 1;
  int32_t across_den = 1;
  // The advance of a code the font lacks (the space's, or 0).
  int32_t missing_advance = 0;
  std::array<Glyph, 256> glyphs{};
  std::vector<Point> points;
};

}  // namespace gfx::detail
