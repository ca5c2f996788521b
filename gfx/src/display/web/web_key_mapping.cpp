#include "display/web/web_key_mapping.h"

#include <array>
#include <optional>

namespace gfx::detail {
namespace {

struct NamedKey {
  std::string_view name;
  uint8_t scan_code;
};

// PC scan codes of the keys without a character, by their DOM names. The keypad
// with Num Lock off already arrives under the cursor keys' names.
constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Up", 72},
    {"Down", 80},    {"Left", 75},      {"Right", 77},  // older browsers
    {"Home", 71},    {"End", 79},       {"PageUp", 73},    {"PageDown", 81},   {"Insert", 82},
    {"Delete", 83},  {"F1", 59},        {"F2", 60},        {"F3", 61},         {"F4", 62},
    {"F5", 63},      {"F6", 64},        {"F7", 65},        {"F8", 66},         {"F9", 67},
    {"F10", 68},     {"F11", 133},      {"F12", 134},
}};

std::optional<uint8_t> ScanCodeOfName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.scan_code;
  }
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
  const bool ctrl = (modifiers & kWebCtrl) != 0;
  const bool alt = (modifiers & kWebAlt) != 0;
  const bool shift = (modifiers & kWebShift) != 0;
  if ((modifiers & kWebMeta) != 0) return {};  // the desktop's shortcuts
  // Ctrl+Break: "Cancel" where the system names it so, "Pause" with Ctrl elsewhere.
  if (key == "Cancel" || (ctrl && key == "Pause")) return {{KeyAction::kBreak}};
  if (key == "Enter") {
    if (alt) return {{KeyAction::kToggleFullscreen}};
    return {{KeyAction::kKey, 13}};
  }
  if (key == "Escape" || key == "Esc") return {{KeyAction::kKey, 27}};
  if (key == "Backspace") return {{KeyAction::kKey, 8}};
  if (key == "Tab") {
    if (shift) return {{KeyAction::kExtended, 15}};
    return {{KeyAction::kKey, 9}};
  }
  if (auto scan = ScanCodeOfName(key)) return {{KeyAction::kExtended, *scan}};
  std::optional<char32_t> c = SingleCharacter(key);
  if (!c) return {};
  // Ctrl with Alt is AltGr on some systems: the character it types.
  if (ctrl && !alt) {
    if (*c >= 'a' && *c <= 'z') return {{KeyAction::kKey, static_cast<uint8_t>(*c - 'a' + 1)}};
    if (*c >= 'A' && *c <= 'Z') return {{KeyAction::kKey, static_cast<uint8_t>(*c - 'A' + 1)}};
    return {};
  }
  if (auto code = CodeOfCharacter(*c)) return {{KeyAction::kKey, *code}};
  return {};
}

}  // namespace gfx::detail
