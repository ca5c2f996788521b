// Win32 virtual keys to the key codes a program reads, checked on any system:
// the same codes the SDL window gives for the keys without a character.
#include "console/win32/virtual_keys.h"

#include <gtest/gtest.h>

namespace {
using gfx::detail::CodeOfTypedUnit;
using gfx::detail::MeaningOfVirtualKey;
using gfx::detail::VirtualKeyMeaning;
using gfx::detail::VirtualKeyState;
using M = VirtualKeyMeaning;

struct Case {
  uint16_t vk;
  VirtualKeyState state;
  VirtualKeyMeaning meaning;
};

TEST(VirtualKeys, KeysWithoutACharacterGiveTheirScanCodes) {
  const VirtualKeyState none{};
  const Case cases[] = {
      {0x26, none, {M::kExtended, 72}},   // Up
      {0x28, none, {M::kExtended, 80}},   // Down
      {0x25, none, {M::kExtended, 75}},   // Left
      {0x27, none, {M::kExtended, 77}},   // Right
      {0x24, none, {M::kExtended, 71}},   // Home
      {0x23, none, {M::kExtended, 79}},   // End
      {0x21, none, {M::kExtended, 73}},   // PgUp
      {0x22, none, {M::kExtended, 81}},   // PgDn
      {0x2D, none, {M::kExtended, 82}},   // Ins
      {0x2E, none, {M::kExtended, 83}},   // Del
      {0x0C, none, {M::kExtended, 76}},   // keypad 5 without Num Lock
      {0x70, none, {M::kExtended, 59}},   // F1
      {0x78, none, {M::kExtended, 67}},   // F9
      {0x79, none, {M::kExtended, 68}},   // F10
      {0x7A, none, {M::kExtended, 133}},  // F11
      {0x7B, none, {M::kExtended, 134}},  // F12
      {0x09, {.shift = true}, {M::kExtended, 15}},
  };
  for (const Case& c : cases) EXPECT_EQ(MeaningOfVirtualKey(c.vk, c.state), c.meaning) << c.vk;
}

TEST(VirtualKeys, TheDisplaysOwnKeysAndTheBreakKey) {
  EXPECT_EQ(MeaningOfVirtualKey(0x0D, {.alt = true}), (M{M::kToggleFullscreen}));
  EXPECT_EQ(MeaningOfVirtualKey(0x03, {.ctrl = true}), (M{M::kBreak}));  // VK_CANCEL
  EXPECT_EQ(MeaningOfVirtualKey(0x13, {.ctrl = true}), (M{M::kBreak}));  // Ctrl+Pause
  EXPECT_EQ(MeaningOfVirtualKey(0x13, {}), (M{M::kNone})) << "Pause alone is no break";
}

TEST(VirtualKeys, KeysThatTypeACharacterAreLeftToIt) {
  // Enter, Esc, Backspace, Tab, Ctrl+C and letters come as characters.
  for (uint16_t vk : {uint16_t{0x0D}, uint16_t{0x1B}, uint16_t{0x08}, uint16_t{0x09}, uint16_t{'C'},
                      uint16_t{'A'}, uint16_t{'1'}, uint16_t{0x20}}) {
    EXPECT_EQ(MeaningOfVirtualKey(vk, {}), (M{M::kNone})) << vk;
    EXPECT_EQ(MeaningOfVirtualKey(vk, {.ctrl = vk == 'C'}), (M{M::kNone})) << vk;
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
