/// @file
/// Timer, speaker and keyboard.
#pragma once

#include <gfx/export.h>

#include <cstdint>

namespace gfx {

/// Advances the virtual clock by ms milliseconds; a window sleeps until real time
/// catches up, headless returns at once. 0 returns at once.
REGIONFX_API void Delay(uint16_t ms);
/// Sounds hz until NoSound or the next Sound; 18 Hz or less changes nothing.
REGIONFX_API void Sound(uint16_t hz);
/// Silences the speaker.
REGIONFX_API void NoSound();
/// True when a key (or the break key) is waiting; never waits.
REGIONFX_API bool KeyPressed();
/// Waits for a key and returns its 8-bit code. A key without a character gives 0,
/// then its PC scan code on the next read. After the break key it writes "^C" and a
/// line break to standard error and ends the program with exit code 255.
REGIONFX_API uint8_t ReadKey();

/// Text mode's screen, for programs that print beside their graphics: clears the
/// terminal on standard output when it is one, and does nothing otherwise.
REGIONFX_API void ClearTextScreen();
/// Moves the terminal's cursor to column x, row y (from 1) when standard output
/// is a terminal; nothing otherwise, or for a place below 1.
REGIONFX_API void GotoTextXY(int16_t x, int16_t y);

}  // namespace gfx
