// Win32 virtual keys to the platform's key codes, shared by the console and the
// window so that both give a program the codes of the classic keyboard table
// (console/key_codes.h) that the SDL window and the web page give. Free of any
// window or console, so the whole mapping is checked on its own.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_codes.h"

namespace gfx::detail {

// What virtual key vk pressed with held means in place of the character it
// types: the control keys, the keys without a character (with Shift, Ctrl or
// Alt as the table has them), Alt with a letter or digit, the break key
// (Ctrl+Break) and Alt+Enter. Nothing where the typed character (WM_CHAR, or
// the console's) says what the key is: printable keys and Ctrl+letters.
std::optional<KeyAction> ActionOfVirtualKey(uint16_t vk, Modifiers held);

// The 8-bit code of a typed UTF-16 unit that the font draws, control
// characters included (Ctrl+letter gives 1..26); nothing otherwise.
std::optional<uint8_t> CodeOfTypedUnit(char16_t unit);

}  // namespace gfx::detail
