#include "display/web/web_key_mapping.h"

#include <array>
#include <optional>

namespace gfx::detail {
namespace {

struct KeyName {
  std::string_view name;
  NamedKey key;
};

// The keys without a character by their DOM names. The keypad with Num Lock
// off already arrives under the cursor keys' names.
constexpr std::array<KeyName, 26> kKeyNames = {{
    {"ArrowUp", NamedKey::kUp},
    {"ArrowDown", NamedKey::kDown},
    {"ArrowLeft", NamedKey::kLeft},
    {"ArrowRight", NamedKey::kRight},
    {"Up", NamedKey::kUp},  // older browsers
    {"Down", NamedKey::kDown},
    {"Left", NamedKey::kLeft},
    {"Right", NamedKey::kRight},
    {"Home", NamedKey::kHome},
    {"End", NamedKey::kEnd},
    {"PageUp", NamedKey::kPageUp},
    {"PageDown", NamedKey::kPageDown},
    {"Insert", NamedKey::kInsert},
    {"Delete", NamedKey::kDelete},
    {"F1", NamedKey::kF1},
    {"F2", NamedKey::kF2},
    {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},
    {"F5", NamedKey::kF5},
    {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},
    {"F8", NamedKey::kF8},
    {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},
    {"F11", NamedKey::kF11},
    {"F12", NamedKey::kF12},
}};

std::optional<NamedKey> NamedKeyOf(std::string_view name) {
  for (const KeyName& k : kKeyNames) {
    if (k.name == name) return k.key;
  }
  return std::nullopt;
}

std::optional<ControlKey> ControlKeyOf(std::string_view name) {
  if (name == "Enter") return ControlKey::kEnter;
  if (name == "Escape" || name == "Esc") return ControlKey::kEscape;
  if (name == "Backspace") return ControlKey::kBackspace;
  if (name == "Tab") return ControlKey::kTab;
  return std::nullopt;
}

// The one character a key value holds, if it holds exactly one.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  std::vector<char32_t> chars = DecodeUtf8(key);
  if (chars.size() != 1 || chars[0] == 0xFFFD) return std::nullopt;
  return chars[0];
}

}  // namespace

std::vector<KeyAction> MapWebKey(std::string_view key, uint8_t modifiers) {
  const Modifiers held{(modifiers & kWebShift) != 0, (modifiers & kWebCtrl) != 0,
                       (modifiers & kWebAlt) != 0};
  if ((modifiers & kWebMeta) != 0) return {};  // the desktop's shortcuts
  // Ctrl+Break: "Cancel" where the system names it so, "Pause" with Ctrl elsewhere.
  if (key == "Cancel" || (held.ctrl && key == "Pause")) return {{KeyAction::kBreak}};
  if (auto control = ControlKeyOf(key)) return {ControlKeyAction(*control, held)};
  if (auto named = NamedKeyOf(key)) return {{KeyAction::kExtended, ScanCodeOf(*named, held)}};
  std::optional<char32_t> c = SingleCharacter(key);
  if (!c) return {};
  // Ctrl with Alt is AltGr on some systems: the character it types.
  if (held.ctrl && !held.alt) {
    if (auto code = CtrlCodeOf(*c)) return {{KeyAction::kKey, *code}};
    return {};
  }
  // Alt with a character beyond ASCII is a layout's own (Option on a Mac).
  if (held.alt && !held.ctrl && *c < 128) {
    if (auto code = AltScanCodeOf(*c)) return {{KeyAction::kExtended, *code}};
    return {};
  }
  if (auto code = CodeOfCharacter(*c)) return {{KeyAction::kKey, *code}};
  return {};
}

}  // namespace gfx::detail
