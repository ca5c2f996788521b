// Flood fills: the region searched in the active page's own pixels and filled
// in place with the current fill pattern as the search reads it.
#include <cstddef>
#include <cstdint>

#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"
#include "graphics/raster/flood_spans.h"

namespace gfx {
namespace {

// The current fill as row y mod 8 of the pattern, each in the phase of the
// clip's left edge, where the rows of bits start; only the page's kind.
struct FillRows {
  uint64_t words[8];      // indices
  uint32_t eights[8][8];  // RGB pixels
};

void FillRowsOf(int32_t x0, bool rgb, FillRows& p) {
  const detail::GraphState& g = detail::Graph();
  const detail::Pattern& bits = detail::CurrentFillBits();
  const auto phase = static_cast<unsigned>(x0 & 7);
  if (rgb) {
    // Clear bits take the background colour, as every fill of an RGB frame.
    const uint32_t set = detail::RgbPixelOf(g.fill_color), clear = detail::RgbPixelOf(g.bk_color);
    for (size_t r = 0; r < 8; ++r) {
      for (unsigned i = 0; i < 8; ++i) {
        const unsigned column = (i + phase) & 7;
        p.eights[r][i] = ((bits[r] >> (7 - column)) & 1) != 0 ? set : clear;
      }
    }
    return;
  }
  const uint64_t colour = g.fill_color & 0x0F;
  for (size_t r = 0; r < 8; ++r) {
    p.words[r] = detail::RotatePixels(detail::kBitsToPixels[bits[r]] * colour, phase);
  }
}

}  // namespace

void FloodFill(int16_t x, int16_t y, uint32_t border) {
  detail::RequireGraphics();
  const detail::ClipRect clip = detail::CurrentClip();
  if (clip.Empty()) return;
  // Kept from fill to fill, so that a small fill costs only its own rows.
  static detail::FloodScratch scratch;
  const int32_t sx = detail::OriginX() + x, sy = detail::OriginY() + y;
  if (sx < clip.x0 || sx > clip.x1 || sy < clip.y0 || sy > clip.y1) return;
  uint32_t* rgb = detail::ActiveRgbPixels();
  const bool wide = rgb != nullptr;
  uint8_t* page = wide ? reinterpret_cast<uint8_t*>(rgb) : detail::ActivePixels();
  FillRows rows;
  FillRowsOf(clip.x0, wide, rows);
  const uint32_t kept = detail::KeptColour(border);
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  const detail::FloodArea area{
      page, stride * (wide ? sizeof(uint32_t) : 1), clip.x0, clip.y0, clip.x1, clip.y1, wide};
  // A row's pixels are filled once the search has read them, so a fill that
  // leaves any colour, even the border's, changes nothing it finds.
  detail::FloodPaintRows(area, sx, sy, wide ? detail::RgbPixelOf(kept) : kept & 0xFF, scratch,
                         {page, &rows.words, &rows.eights});
  detail::MarkFrameChanged();
}

}  // namespace gfx
