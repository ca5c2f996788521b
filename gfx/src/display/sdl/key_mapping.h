// SDL key and text events to the platform's key codes. Kept free of any window
// so the whole mapping can be checked without a display.
//
// Printable characters come from text events (so keyboard layouts, Shift and
// AltGr work); key events give the control keys, Ctrl+letters, Alt+letters
// and digits, the keys without a character, the break key and Alt+Enter. The
// codes themselves are the shared table's (console/key_codes.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key_codes.h"

namespace gfx::detail {

// The keys without a character by their SDL names.
inline std::optional<NamedKey> NamedKeyOf(SDL_Keycode sym, uint16_t mod) {
  switch (sym) {
    case SDLK_UP:
      return NamedKey::kUp;
    case SDLK_DOWN:
      return NamedKey::kDown;
    case SDLK_LEFT:
      return NamedKey::kLeft;
    case SDLK_RIGHT:
      return NamedKey::kRight;
    case SDLK_HOME:
      return NamedKey::kHome;
    case SDLK_END:
      return NamedKey::kEnd;
    case SDLK_PAGEUP:
      return NamedKey::kPageUp;
    case SDLK_PAGEDOWN:
      return NamedKey::kPageDown;
    case SDLK_INSERT:
      return NamedKey::kInsert;
    case SDLK_DELETE:
      return NamedKey::kDelete;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (sym - SDLK_F1));
  }
  // The keypad's second meanings while Num Lock is off (with it on, digits come
  // as text).
  if ((mod & KMOD_NUM) == 0) {
    switch (sym) {
      case SDLK_KP_8:
        return NamedKey::kUp;
      case SDLK_KP_2:
        return NamedKey::kDown;
      case SDLK_KP_4:
        return NamedKey::kLeft;
      case SDLK_KP_6:
        return NamedKey::kRight;
      case SDLK_KP_7:
        return NamedKey::kHome;
      case SDLK_KP_1:
        return NamedKey::kEnd;
      case SDLK_KP_9:
        return NamedKey::kPageUp;
      case SDLK_KP_3:
        return NamedKey::kPageDown;
      case SDLK_KP_0:
        return NamedKey::kInsert;
      case SDLK_KP_PERIOD:
        return NamedKey::kDelete;
      default:
        break;
    }
  }
  return std::nullopt;
}

inline std::optional<ControlKey> ControlKeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ControlKey::kEnter;
    case SDLK_ESCAPE:
      return ControlKey::kEscape;
    case SDLK_BACKSPACE:
      return ControlKey::kBackspace;
    case SDLK_TAB:
      return ControlKey::kTab;
    default:
      return std::nullopt;
  }
}

// Maps one event at a time; remembers the modifiers of the last key press so
// that the text SDL sends for Ctrl+digit and the like is not taken as typing.
class KeyMapper {
 public:
  std::vector<KeyAction> Map(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        return {{KeyAction::kBreak}};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return {{KeyAction::kBreak}};
        return {};
      case SDL_KEYDOWN:
        last_mod_ = event.key.keysym.mod;
        return MapKeyDown(event.key.keysym, event.key.repeat != 0);
      case SDL_TEXTINPUT:
        return MapText(event.text.text);
      default:
        return {};
    }
  }

 private:
  // Only the left Alt key gives Alt with letters and digits: on many layouts
  // the right one is AltGr, which types characters.
  static std::vector<KeyAction> MapKeyDown(const SDL_Keysym& key, bool repeat) {
    const uint16_t mod = key.mod;
    const Modifiers held{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
    const SDL_Keycode sym = key.sym;
    if (held.ctrl && (sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) {
      return {{KeyAction::kBreak}};
    }
    if (auto control = ControlKeyOf(sym)) {
      KeyAction action = ControlKeyAction(*control, held);
      if (action.kind == KeyAction::kToggleFullscreen && repeat) return {};
      return {action};
    }
    const bool letter = sym >= SDLK_a && sym <= SDLK_z;
    if (held.ctrl && letter) {
      return {{KeyAction::kKey, static_cast<uint8_t>(sym - SDLK_a + 1)}};
    }
    if ((mod & KMOD_LALT) != 0 && !held.ctrl && sym < 128 && (letter || !held.shift)) {
      if (auto code = AltScanCodeOf(static_cast<char32_t>(sym))) {
        return {{KeyAction::kExtended, *code}};
      }
    }
    if (auto named = NamedKeyOf(sym, mod))
      return {{KeyAction::kExtended, ScanCodeOf(*named, held)}};
    return {};
  }

  // What Ctrl or the left Alt makes of a key is its key press's alone.
  std::vector<KeyAction> MapText(std::string_view text) const {
    if ((last_mod_ & (KMOD_CTRL | KMOD_LALT)) != 0) return {};
    std::vector<KeyAction> out;
    for (char32_t c : DecodeUtf8(text)) {
      if (auto code = CodeOfCharacter(c)) out.push_back({KeyAction::kKey, *code});
    }
    return out;
  }

  uint16_t last_mod_ = 0;
};

}  // namespace gfx::detail
