#include "console/win32/virtual_keys.h"

namespace gfx::detail {
namespace {

// Virtual-key codes (WinUser.h), spelt here so the mapping builds and is tested
// anywhere.
enum : uint16_t {
  kVkCancel = 0x03,  // Ctrl+Break
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkClear = 0x0C,  // keypad 5 without Num Lock
  kVkReturn = 0x0D,
  kVkPause = 0x13,
  kVkEscape = 0x1B,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkF1 = 0x70,
  kVkF12 = 0x7B,
  kVkOemPlus = 0xBB,   // the = and + key
  kVkOemMinus = 0xBD,  // the - and _ key
};

// Without Num Lock the keypad sends these keys too.
std::optional<NamedKey> NamedKeyOf(uint16_t vk) {
  switch (vk) {
    case kVkUp:
      return NamedKey::kUp;
    case kVkDown:
      return NamedKey::kDown;
    case kVkLeft:
      return NamedKey::kLeft;
    case kVkRight:
      return NamedKey::kRight;
    case kVkHome:
      return NamedKey::kHome;
    case kVkEnd:
      return NamedKey::kEnd;
    case kVkPrior:
      return NamedKey::kPageUp;
    case kVkNext:
      return NamedKey::kPageDown;
    case kVkInsert:
      return NamedKey::kInsert;
    case kVkDelete:
      return NamedKey::kDelete;
    default:
      break;
  }
  if (vk >= kVkF1 && vk <= kVkF12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (vk - kVkF1));
  }
  return std::nullopt;
}

// The character of a key Alt is held with: letters and digits name themselves.
std::optional<char32_t> AltCharacterOf(uint16_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk == kVkOemMinus) return '-';
  if (vk == kVkOemPlus) return '=';
  return std::nullopt;
}

}  // namespace

std::optional<KeyAction> ActionOfVirtualKey(uint16_t vk, Modifiers held) {
  if (vk == kVkCancel || (vk == kVkPause && held.ctrl)) return KeyAction{KeyAction::kBreak};
  switch (vk) {
    case kVkReturn:
      return ControlKeyAction(ControlKey::kEnter, held);
    case kVkEscape:
      return ControlKeyAction(ControlKey::kEscape, held);
    case kVkBack:
      return ControlKeyAction(ControlKey::kBackspace, held);
    case kVkTab:
      return ControlKeyAction(ControlKey::kTab, held);
    case kVkClear:
      return KeyAction{KeyAction::kExtended, 76};  // the keypad's centre
    default:
      break;
  }
  if (auto key = NamedKeyOf(vk)) return KeyAction{KeyAction::kExtended, ScanCodeOf(*key, held)};
  if (held.alt && !held.ctrl) {
    if (auto c = AltCharacterOf(vk)) {
      if (auto scan = AltScanCodeOf(*c)) return KeyAction{KeyAction::kExtended, *scan};
    }
  }
  return std::nullopt;
}

std::optional<uint8_t> CodeOfTypedUnit(char16_t unit) {
  if (unit >= 1 && unit < 32) return static_cast<uint8_t>(unit);
  return CodeOfCharacter(unit);
}

}  // namespace gfx::detail
