// Win32 virtual keys to the key codes a program reads, checked on any system:
// the codes of the classic keyboard table, as the SDL window gives them.
#include "console/win32/virtual_keys.h"

#include <gtest/gtest.h>

namespace {
using gfx::detail::ActionOfVirtualKey;
using gfx::detail::CodeOfTypedUnit;
using gfx::detail::KeyAction;
using gfx::detail::Modifiers;

constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};

KeyAction Ext(uint8_t scan) { return {KeyAction::kExtended, scan}; }
KeyAction Key(uint8_t code) { return {KeyAction::kKey, code}; }

struct Case {
  uint16_t vk;
  Modifiers held;
  KeyAction action;
};

TEST(VirtualKeys, KeysWithoutACharacterGiveTheTablesScanCodes) {
  const Case cases[] = {
      {0x26, kNone, Ext(72)},   // Up
      {0x28, kNone, Ext(80)},   // Down
      {0x25, kNone, Ext(75)},   // Left
      {0x25, kCtrl, Ext(115)},  // Ctrl+Left
      {0x27, kCtrl, Ext(116)},  // Ctrl+Right
      {0x24, kNone, Ext(71)},   // Home
      {0x24, kCtrl, Ext(119)},  // Ctrl+Home
      {0x23, kNone, Ext(79)},   // End
      {0x21, kNone, Ext(73)},   // PgUp
      {0x21, kCtrl, Ext(132)},  // Ctrl+PgUp
      {0x22, kNone, Ext(81)},   // PgDn
      {0x2D, kNone, Ext(82)},   // Ins
      {0x2E, kNone, Ext(83)},   // Del
      {0x0C, kNone, Ext(76)},   // keypad 5 without Num Lock
      {0x70, kNone, Ext(59)},   // F1
      {0x70, kShift, Ext(84)},  // Shift+F1
      {0x70, kCtrl, Ext(94)},   // Ctrl+F1
      {0x70, kAlt, Ext(104)},   // Alt+F1
      {0x78, kNone, Ext(67)},   // F9
      {0x79, kNone, Ext(68)},   // F10
      {0x7A, kNone, Ext(133)},  // F11
      {0x7B, kNone, Ext(134)},  // F12
      {0x7B, kAlt, Ext(140)},   // Alt+F12
      {'Q', kAlt, Ext(16)},     // Alt+letters by their keys
      {'A', kAlt, Ext(30)},    {'M', kAlt, Ext(50)},
      {'1', kAlt, Ext(120)},                            // Alt+digits 120..129
      {'0', kAlt, Ext(129)},   {0xBD, kAlt, Ext(130)},  // Alt+-
      {0xBB, kAlt, Ext(131)},                           // Alt+=
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionOfVirtualKey(c.vk, c.held), c.action) << "vk " << c.vk;
  }
}

TEST(VirtualKeys, ControlKeysTheDisplaysOwnAndTheBreakKey) {
  const Case cases[] = {
      {0x0D, kNone, Key(13)},
      {0x0D, kCtrl, Key(10)},
      {0x0D, kAlt, {KeyAction::kToggleFullscreen}},
      {0x1B, kNone, Key(27)},
      {0x08, kNone, Key(8)},
      {0x08, kCtrl, Key(127)},
      {0x09, kNone, Key(9)},
      {0x09, kShift, Ext(15)},
      {0x03, kCtrl, {KeyAction::kBreak}},  // VK_CANCEL
      {0x13, kCtrl, {KeyAction::kBreak}},  // Ctrl+Pause
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionOfVirtualKey(c.vk, c.held), c.action) << "vk " << c.vk;
  }
  EXPECT_EQ(ActionOfVirtualKey(0x13, kNone), std::nullopt) << "Pause alone is no break";
}

TEST(VirtualKeys, KeysThatTypeACharacterAreLeftToIt) {
  // Letters, digits, space and Ctrl+letters come as characters (WM_CHAR gives
  // Ctrl+C as 3), and so does AltGr (Ctrl and Alt together) typing one.
  for (uint16_t vk : {uint16_t{'A'}, uint16_t{'1'}, uint16_t{0x20}, uint16_t{0xBD}}) {
    EXPECT_EQ(ActionOfVirtualKey(vk, kNone), std::nullopt) << vk;
    EXPECT_EQ(ActionOfVirtualKey(vk, kCtrl), std::nullopt) << vk;
    EXPECT_EQ(ActionOfVirtualKey(vk, {.ctrl = true, .alt = true}), std::nullopt) << vk;
  }
}

TEST(VirtualKeys, TypedUnitsBecomeTheFontsCodes) {
  EXPECT_EQ(CodeOfTypedUnit(u'a'), 'a');
  EXPECT_EQ(CodeOfTypedUnit(13), 13);
  EXPECT_EQ(CodeOfTypedUnit(3), 3) << "Ctrl+C is an ordinary control key";
  EXPECT_EQ(CodeOfTypedUnit(27), 27);
  EXPECT_EQ(CodeOfTypedUnit(u'\u00E9'), 130) << "é as code page 437 draws it";
  EXPECT_EQ(CodeOfTypedUnit(0), std::nullopt);
  EXPECT_EQ(CodeOfTypedUnit(u'\u4E2D'), std::nullopt) << "no glyph, no key";
  EXPECT_EQ(CodeOfTypedUnit(0xD83D), std::nullopt) << "half a surrogate pair";
}

}  // namespace
