// Flood fills: the region searched in the active page's own pixels and filled
// a row's new pixels at a time with the current fill pattern.
#include <cstddef>
#include <cstdint>

#include "gfx/shapes.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/graph_state.h"
#include "graphics/patterns.h"
#include "graphics/pixel_words.h"
#include "graphics/raster/flood_rows.h"
#include "graphics/raster/flood_spans.h"

namespace gfx {
namespace {

// The current fill as row y mod 8 of the pattern, each in the phase of the
// clip's left edge, where the rows of bits start.
struct FloodPaint {
  uint8_t* page;          // an indexed page, else nullptr
  uint32_t* rgb;          // an RGB page, else nullptr
  size_t stride;          // pixels
  int32_t x0;             // the clip's left edge
  uint64_t words[8];      // indices
  uint32_t eights[8][8];  // RGB pixels
};

FloodPaint PaintOf(int32_t x0) {
  const detail::GraphState& g = detail::Graph();
  const detail::Pattern& bits = detail::CurrentFillBits();
  FloodPaint p{};
  p.page = detail::ActivePixels();
  p.rgb = detail::ActiveRgbPixels();
  p.stride = static_cast<size_t>(detail::FrameWidth());
  p.x0 = x0;
  const auto phase = static_cast<unsigned>(x0 & 7);
  for (size_t r = 0; r < 8; ++r) {
    if (p.rgb != nullptr) {
      // Clear bits take the background colour, as every fill of an RGB frame.
      const uint32_t set = detail::RgbPixelOf(g.fill_color), clear = detail::RgbPixelOf(g.bk_color);
      for (unsigned i = 0; i < 8; ++i) {
        const unsigned column = (i + phase) & 7;
        p.eights[r][i] = ((bits[r] >> (7 - column)) & 1) != 0 ? set : clear;
      }
    } else {
      p.words[r] =
          detail::RotatePixels(detail::kBitsToPixels[bits[r]] * (g.fill_color & 0x0F), phase);
    }
  }
  return p;
}

void PaintRows(void* context, int32_t y_first, int32_t y_last, const uint64_t* bits, int32_t first,
               int32_t last) {
  const auto& p = *static_cast<const FloodPaint*>(context);
  const size_t at = static_cast<size_t>(y_first) * p.stride + static_cast<size_t>(p.x0);
  const int32_t count = y_last - y_first + 1;
  if (p.rgb != nullptr) {
    detail::StoreRowsBits(p.rgb + at, p.stride, count, y_first, bits, first, last, p.eights);
  } else {
    detail::StoreRowsBits(p.page + at, p.stride, count, y_first, bits, first, last, p.words);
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
  FloodPaint paint = PaintOf(clip.x0);
  const uint32_t kept = detail::KeptColour(border);
  const bool wide = paint.rgb != nullptr;
  const detail::FloodArea area{wide ? reinterpret_cast<const uint8_t*>(paint.rgb) : paint.page,
                               paint.stride * (wide ? sizeof(uint32_t) : 1),
                               clip.x0,
                               clip.y0,
                               clip.x1,
                               clip.y1,
                               wide};
  // A row's pixels are filled once the search has read them, so a fill that
  // leaves any colour, even the border's, changes nothing it finds.
  detail::FloodRows(area, sx, sy, wide ? detail::RgbPixelOf(kept) : kept & 0xFF, scratch, PaintRows,
                    &paint);
  detail::MarkFrameChanged();
}

}  // namespace gfx
