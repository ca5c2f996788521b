// Win32 virtual keys to the platform's key codes, shared by the console and the
// window so that both give a program the same codes as the SDL window: the keys
// without a character as 0 and their PC scan code, control keys as their codes.
// Free of any window or console, so the whole mapping is checked on its own.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx::detail {

// The modifiers held with a key.
struct VirtualKeyState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What one key press means in place of its character: a key without a
// character (0 then scan), the break key (Ctrl+Break) or Alt+Enter. The
// character the press also types, if any, is then not the program's.
struct VirtualKeyMeaning {
  enum Kind { kNone, kExtended, kBreak, kToggleFullscreen };
  Kind kind = kNone;
  uint8_t code = 0;
  friend bool operator==(const VirtualKeyMeaning&, const VirtualKeyMeaning&) = default;
};

// The meaning of virtual key vk pressed with state; kNone where the typed
// character (WM_CHAR, or the console's) says what it is: printable keys,
// Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letters 1..26.
VirtualKeyMeaning MeaningOfVirtualKey(uint16_t vk, VirtualKeyState state);

// The 8-bit code of a typed UTF-16 unit that the font draws, control
// characters included (Ctrl+letter gives 1..26); nothing otherwise.
std::optional<uint8_t> CodeOfTypedUnit(char16_t unit);

}  // namespace gfx::detail
