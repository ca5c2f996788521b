// The window stack demo's screens: a cross-hatched background, and eight random
// boxes opened one over another and closed again in reverse order.
#pragma once

#include <cstdint>

namespace winstack {

inline constexpr int16_t kSlot = 1;
inline constexpr int16_t kBoxCount = 8;

// The screen counter after n, wrapping from 32767 to -32768.
int16_t NextScreen(int16_t n);

struct Box {
  int16_t x1, y1, x2, y2;
};

// The corners of the next box: four random numbers, in this order. A box is 81 to
// GetMaxX / 2 pixels wide and 41 to GetMaxY / 2 high, inside the screen.
Box NextBox();
// Box i over what lies under it: a random pattern and fill colour, then a random
// outline colour, and its number and corners in three lines of text.
void DrawBox(int16_t i, const Box& box);

void DrawBackground();
// The status line "Screen: N" at the bottom.
void DrawStatusLine(int16_t screen);
// Saves what lies under each of the eight boxes, then draws it; ShowError(1)
// when a save fails.
void OpenBoxes();
// Puts the saved areas back, box 7 first; ShowError(2) when a recall fails.
void CloseBoxes();

// The whole program after start-up: screen after screen until a key below 32.
void Run();

}  // namespace winstack
