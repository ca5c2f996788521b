// SDL key and text events to the platform's key codes. Kept free of any window
// so the whole mapping can be checked without a display.
//
// Printable characters come from text events (so keyboard layouts, Shift and
// AltGr work); key events give the control keys, Ctrl+letters, the keys
// without a character, the break key and Alt+Enter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/key_codes.h"

namespace gfx::detail {

// PC scan codes of the keys without a character.
inline std::optional<uint8_t> ScanCodeOf(SDL_Keycode sym, uint16_t mod) {
  switch (sym) {
    case SDLK_UP:
      return 72;
    case SDLK_DOWN:
      return 80;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    case SDLK_F1:
      return 59;
    case SDLK_F2:
      return 60;
    case SDLK_F3:
      return 61;
    case SDLK_F4:
      return 62;
    case SDLK_F5:
      return 63;
    case SDLK_F6:
      return 64;
    case SDLK_F7:
      return 65;
    case SDLK_F8:
      return 66;
    case SDLK_F9:
      return 67;
    case SDLK_F10:
      return 68;
    case SDLK_F11:
      return 133;
    case SDLK_F12:
      return 134;
    default:
      break;
  }
  // The keypad's second meanings while Num Lock is off (with it on, digits come
  // as text).
  if ((mod & KMOD_NUM) == 0) {
    switch (sym) {
      case SDLK_KP_8:
        return 72;
      case SDLK_KP_2:
        return 80;
      case SDLK_KP_4:
        return 75;
      case SDLK_KP_6:
        return 77;
      case SDLK_KP_7:
        return 71;
      case SDLK_KP_1:
        return 79;
      case SDLK_KP_9:
        return 73;
      case SDLK_KP_3:
        return 81;
      case SDLK_KP_0:
        return 82;
      case SDLK_KP_PERIOD:
        return 83;
      default:
        break;
    }
  }
  return std::nullopt;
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
  static std::vector<KeyAction> MapKeyDown(const SDL_Keysym& key, bool repeat) {
    const uint16_t mod = key.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const SDL_Keycode sym = key.sym;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (enter && alt) {
      if (repeat) return {};
      return {{KeyAction::kToggleFullscreen}};
    }
    if (ctrl && (sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) {
      return {{KeyAction::kBreak}};
    }
    if (enter) return {{KeyAction::kKey, 13}};
    if (sym == SDLK_ESCAPE) return {{KeyAction::kKey, 27}};
    if (sym == SDLK_BACKSPACE) return {{KeyAction::kKey, 8}};
    if (sym == SDLK_TAB) {
      if (mod & KMOD_SHIFT) return {{KeyAction::kExtended, 15}};
      return {{KeyAction::kKey, 9}};
    }
    if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
      return {{KeyAction::kKey, static_cast<uint8_t>(sym - SDLK_a + 1)}};
    }
    if (auto scan = ScanCodeOf(sym, mod)) return {{KeyAction::kExtended, *scan}};
    return {};
  }

  std::vector<KeyAction> MapText(std::string_view text) const {
    if (last_mod_ & KMOD_CTRL) return {};
    std::vector<KeyAction> out;
    for (char32_t c : DecodeUtf8(text)) {
      if (auto code = CodeOfCharacter(c)) out.push_back({KeyAction::kKey, *code});
    }
    return out;
  }

  uint16_t last_mod_ = 0;
};

}  // namespace gfx::detail
