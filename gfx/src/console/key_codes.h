// What the displays with a keyboard and the Windows console share: the actions
// a key event becomes, the 8-bit codes of typed characters, and handing keys to
// the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace gfx::detail {

struct KeyAction {
  enum Kind {
    kKey,               // code
    kExtended,          // 0, then code (a PC scan code)
    kBreak,             // the break key
    kToggleFullscreen,  // Alt+Enter: the display's, never the program's
  };
  Kind kind;
  uint8_t code = 0;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The keys without a character, which each display knows by its own names.
enum class NamedKey : uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The classic keyboard table: the PC scan code of each key without a
// character alone, with Shift, with Ctrl and with Alt (in NamedKey's order).
// Where the table has no code of its own for a combination the key's own
// code stands.
struct NamedKeyCodes {
  uint8_t plain, shift, ctrl, alt;
};
inline constexpr std::array<NamedKeyCodes, 22> kNamedKeyCodes = {{
    {72, 72, 72, 72},      // Up
    {80, 80, 80, 80},      // Down
    {75, 75, 115, 75},     // Left
    {77, 77, 116, 77},     // Right
    {71, 71, 119, 71},     // Home
    {79, 79, 117, 79},     // End
    {73, 73, 132, 73},     // PgUp
    {81, 81, 118, 81},     // PgDn
    {82, 82, 82, 82},      // Ins
    {83, 83, 83, 83},      // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

// With several modifiers held, Alt counts before Ctrl and Ctrl before Shift,
// as on the PC.
inline constexpr uint8_t ScanCodeOf(NamedKey key, Modifiers held) {
  const NamedKeyCodes& c = kNamedKeyCodes[static_cast<size_t>(key)];
  if (held.alt) return c.alt;
  if (held.ctrl) return c.ctrl;
  if (held.shift) return c.shift;
  return c.plain;
}

// Alt with a letter gives 0 and the scan code of the letter's key on the PC
// keyboard; Alt with a digit 120..129 (1..9, then 0), with - 130, with = 131.
// Nothing for other characters.
inline constexpr std::optional<uint8_t> AltScanCodeOf(char32_t c) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t kRowStarts[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (size_t row = 0; row < 3; ++row) {
    for (size_t i = 0; i < kRows[row].size(); ++i) {
      if (static_cast<char32_t>(kRows[row][i]) == c) {
        return static_cast<uint8_t>(kRowStarts[row] + i);
      }
    }
  }
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

// The keys with a control code of their own.
enum class ControlKey : uint8_t { kEnter, kEscape, kBackspace, kTab };

// What such a key gives: Enter 13 (Ctrl+Enter 10; Alt+Enter is the display's
// full-screen toggle), Esc 27, Backspace 8 (Ctrl+Backspace 127), Tab 9
// (Shift+Tab 0, 15).
inline constexpr KeyAction ControlKeyAction(ControlKey key, Modifiers held) {
  switch (key) {
    case ControlKey::kEnter:
      if (held.alt) return {KeyAction::kToggleFullscreen};
      return {KeyAction::kKey, static_cast<uint8_t>(held.ctrl ? 10 : 13)};
    case ControlKey::kEscape:
      return {KeyAction::kKey, 27};
    case ControlKey::kBackspace:
      return {KeyAction::kKey, static_cast<uint8_t>(held.ctrl ? 127 : 8)};
    case ControlKey::kTab:
      if (held.shift) return {KeyAction::kExtended, 15};
      return {KeyAction::kKey, 9};
  }
  return {KeyAction::kKey, 0};
}

// Ctrl with a letter: 1..26.
inline constexpr std::optional<uint8_t> CtrlCodeOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
  return std::nullopt;
}

// Unicode of the font's codes 128..255 (code page 437), so typed letters such
// as "é" reach the program as the code that draws them.
inline constexpr std::array<char16_t, 128> kUpperCodes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The 8-bit code of a typed character; nothing for control characters and
// characters the font does not have.
inline std::optional<uint8_t> CodeOfCharacter(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < kUpperCodes.size(); ++i) {
    if (kUpperCodes[i] == c) return static_cast<uint8_t>(128 + i);
  }
  return std::nullopt;
}

// Decodes UTF-8; a malformed sequence yields U+FFFD and resumes at the next byte.
inline std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t c = b;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else if (b >= 0x80) {
      extra = text.size();  // a stray continuation or invalid byte
    }
    bool ok = i + extra < text.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + k]);
      ok = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

// Hands a key to the program through the key queue; false for the display's own
// keys, which the program never sees.
inline bool DeliverToProgram(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::kKey:
      PushKey(action.code);
      return true;
    case KeyAction::kExtended:
      PushExtendedKey(action.code);
      return true;
    case KeyAction::kBreak:
      NoteBreak();
      return true;
    case KeyAction::kToggleFullscreen:
      return false;
  }
  return false;
}

}  // namespace gfx::detail
