// The graphics library's current settings, shared by the drawing modules.
#pragma once

#include <cstdint>

namespace gfx::detail {

struct GraphState {
  bool initialised = false;
  int16_t result = 0;
  uint8_t color = 15;
  uint8_t fill_color = 15;
  uint16_t fill_pattern = 1;
  int16_t cx = 0;
  int16_t cy = 0;
};

GraphState& Graph();

// Ends the program with the BGI error line and exit code 1 unless graphics is set
// up.
void RequireGraphics();

// The picture as it was at CloseGraph, for the screenshot; false when graphics was
// not closed since it was last opened.
bool ClosedPicture(const uint8_t** pixels);
void ResetGraph();

}  // namespace gfx::detail
