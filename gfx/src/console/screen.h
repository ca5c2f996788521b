// What the console asks of the screen it runs on: the display that shows the
// frame and gives the keys. The console never learns which display that is;
// display/ provides these.
#pragma once

#include <cstdint>

namespace gfx::detail {

// Where the program reached a point at which a real display would show the
// frame or wait.
enum class SyncPoint {
  kDraw,  // a paced image transfer advanced the clock
  kWait,  // Delay advanced the clock
  kPoll,  // KeyPressed
};

// The display showing the frame handles its events (keys go to the key queue),
// presents the frame when due and, when it keeps real time, sleeps until real
// time reaches the virtual clock.
void SyncScreen(SyncPoint point);
// A drawing call found the attention flag raised (console/attention.h): a
// window handles its events and shows a picture drawn for long without waiting.
void ScreenWhileDrawing();
// Speaker frequency in Hz, 0 for silence.
void SetScreenTone(uint16_t hz);
// The same as SyncScreen for the display keys come from: the window when one
// is open, else the terminal or standard input, with or without graphics.
void SyncKeyInput(SyncPoint point);
// Blocks until the key queue holds a key or the break key was noted.
void WaitForKeyInput();
// Whether graphics mode is on (the terminal is then the display's, not the
// program's); graphics/ provides it.
bool GraphicsShown();

}  // namespace gfx::detail
