// PutPixel and GetPixel inline, for the C and the C++ calls alike: a program's
// inner loop makes them millions of times, so each check they share with every
// drawing call is a load or two of the drawing context here, and anything rarer
// goes out of line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/attention.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/palette_pixels.h"

namespace gfx::detail {

// The calls when graphics is not set up or attention is asked: RequireGraphics
// and AttendIfAsked first, then the same work.
void PutPixelChecked(int16_t x, int16_t y, uint32_t color);
uint32_t GetPixelChecked(int16_t x, int16_t y);
// A pixel in the clip given an RGB value on an indexed frame (or on no frame).
void PutPixelOther(int32_t ax, int32_t ay, uint32_t color);

inline bool PixelCallsReady() {
  return g_graph_state.initialised && !g_attention.load(std::memory_order_relaxed);
}

// The work once the checks of every call are made. Both kinds of frame store
// here: an index is one load away from its RGB pixel, and only an RGB value on
// an indexed frame (its nearest palette colour) goes out of line.
inline void PutPixelReady(int16_t x, int16_t y, uint32_t color) {
  const GraphState& g = g_graph_state;
  const DrawContext& c = g.context;
  const int32_t ax = g.viewport.left + x, ay = g.viewport.top + y;
  if (static_cast<uint32_t>(ax - c.clip_x) >= static_cast<uint32_t>(c.clip_width) ||
      static_cast<uint32_t>(ay - c.clip_y) >= static_cast<uint32_t>(c.clip_height)) {
    return;
  }
  const size_t at =
      static_cast<size_t>(ay) * static_cast<size_t>(g_active_frame.width) + static_cast<size_t>(ax);
  const bool rgb_value = IsRgbValue(color);
  if (uint8_t* page = g_active_frame.indexed; page != nullptr && !rgb_value) [[likely]] {
    page[at] = static_cast<uint8_t>(color & 0x0F);
  } else if (uint32_t* rgb = g_active_frame.rgb) {
    rgb[at] = rgb_value ? color & kRgbMask : PalettePixel(color);
  } else {
    return PutPixelOther(ax, ay, color);
  }
  MarkFrameChanged();
}

inline uint32_t GetPixelReady(int16_t x, int16_t y) {
  const GraphState& g = g_graph_state;
  const DrawContext& c = g.context;
  const int32_t ax = g.viewport.left + x, ay = g.viewport.top + y;
  if (static_cast<uint32_t>(ax) >= static_cast<uint32_t>(c.screen_width) ||
      static_cast<uint32_t>(ay) >= static_cast<uint32_t>(c.screen_height)) {
    return 0;
  }
  const size_t at =
      static_cast<size_t>(ay) * static_cast<size_t>(g_active_frame.width) + static_cast<size_t>(ax);
  if (const uint8_t* page = g_active_frame.indexed) [[likely]] {
    return page[at];
  }
  if (const uint32_t* rgb = g_active_frame.rgb) return ValueOfRgbPixel(rgb[at]);
  return 0;
}

inline void PutPixelInline(int16_t x, int16_t y, uint32_t color) {
  if (!PixelCallsReady()) [[unlikely]] {
    return PutPixelChecked(x, y, color);
  }
  PutPixelReady(x, y, color);
}

inline uint32_t GetPixelInline(int16_t x, int16_t y) {
  if (!PixelCallsReady()) [[unlikely]] {
    return GetPixelChecked(x, y);
  }
  return GetPixelReady(x, y);
}

}  // namespace gfx::detail
