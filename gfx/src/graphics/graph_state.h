// The graphics library's current settings, shared by the drawing modules.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/frame_view.h"
#include "graphics/modes.h"

namespace gfx::detail {

struct ViewportState {
  int16_t left = 0, top = 0, right = 639, bottom = 479;  // absolute, inclusive
  bool clip = true;
};

// Where drawing may land, worked out from the mode's screen and the viewport
// whenever either is set (ApplyDefaults, SetViewport), so that a call per pixel
// reads it instead of looking the mode up. It travels with the settings, as the
// frame it was worked out for does.
struct DrawContext {
  int32_t screen_width = 640, screen_height = 480;
  // The clip's corner and size in screen coordinates; 0 wide or high when empty.
  int32_t clip_x = 0, clip_y = 0, clip_width = 640, clip_height = 480;
};

struct LineState {
  uint16_t style = 0;         // SOLID_LINE .. USERBIT_LINE
  uint16_t pattern = 0xFFFF;  // bit 15 first
  uint16_t thickness = 1;     // 1 or 3
};

struct TextState {
  int16_t font = 0;  // 0 the bitmap font, 1..10 built in, above: installed
  int16_t direction = 0;
  int16_t charsize = 1;
  int16_t horiz = 0;  // LEFT_TEXT
  int16_t vert = 2;   // TOP_TEXT
  // setusercharsize's factors, used by stroked fonts at size 0.
  int32_t mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
};

struct ArcEnds {
  int16_t x = 0, y = 0, xstart = 0, ystart = 0, xend = 0, yend = 0;
};

struct GraphState {
  bool initialised = false;
  int16_t result = 0;
  ModeId mode{};
  // Colour values as KeptColour gives them: indices on an indexed frame.
  uint32_t color = 15;
  uint32_t bk_color = 0;
  uint32_t fill_color = 15;
  uint16_t fill_pattern = 1;  // 0..11, or 12 for the user pattern
  std::array<uint8_t, 8> user_pattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int16_t cx = 0;
  int16_t cy = 0;
  ViewportState viewport;
  DrawContext context;  // kept with viewport and mode by UpdateDrawContext
  LineState line;
  uint16_t write_mode = 0;  // COPY_PUT or XOR_PUT, for lines
  TextState text;
  ArcEnds arc;
  uint16_t xasp = 10000, yasp = 10000;
};

// Read inline by the per-pixel calls; everything else goes through Graph().
extern GraphState g_graph_state;
inline GraphState& Graph() { return g_graph_state; }

// Ends the program with the BGI error line and exit code 1 unless graphics is set
// up.
void RequireGraphics();

// The context from the screen's size and g's viewport.
void UpdateDrawContext(GraphState& g, int32_t screen_width, int32_t screen_height);

// The settings a mode starts with: everything graphdefaults resets.
void ApplyDefaults(GraphState& g);

// The picture as it was at CloseGraph, for the screenshot; false when graphics was
// not closed since it was last opened.
bool ClosedPicture(FrameView* picture);
void ResetGraph();

}  // namespace gfx::detail
