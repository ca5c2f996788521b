#include "console/win32/virtual_keys.h"

#include "display/key_codes.h"

namespace gfx::detail {
namespace {

// Virtual-key codes (WinUser.h), spelt here so the mapping builds and is tested
// anywhere.
enum : uint16_t {
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkCancel = 0x03,  // Ctrl+Break
  kVkPause = 0x13,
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
  kVkClear = 0x0C,
  kVkF1 = 0x70,
};

struct ScanEntry {
  uint16_t vk;
  uint8_t scan;
};

// The same scan codes the SDL window gives for these keys.
constexpr ScanEntry kScanCodes[] = {
    {kVkUp, 72},       {kVkDown, 80},     {kVkLeft, 75},   {kVkRight, 77},  {kVkHome, 71},
    {kVkEnd, 79},      {kVkPrior, 73},    {kVkNext, 81},   {kVkInsert, 82}, {kVkDelete, 83},
    {kVkF1, 59},       {kVkF1 + 1, 60},   {kVkF1 + 2, 61}, {kVkF1 + 3, 62}, {kVkF1 + 4, 63},
    {kVkF1 + 5, 64},   {kVkF1 + 6, 65},   {kVkF1 + 7, 66}, {kVkF1 + 8, 67}, {kVkF1 + 9, 68},
    {kVkF1 + 10, 133}, {kVkF1 + 11, 134}, {kVkClear, 76},
};

}  // namespace

VirtualKeyMeaning MeaningOfVirtualKey(uint16_t vk, VirtualKeyState state) {
  using M = VirtualKeyMeaning;
  if (vk == kVkReturn && state.alt) return {M::kToggleFullscreen};
  if (vk == kVkCancel || (vk == kVkPause && state.ctrl)) return {M::kBreak};
  // Shift+Tab is the back-tab key; Tab itself types its character.
  if (vk == kVkTab && state.shift) return {M::kExtended, 15};
  // Without Num Lock the keypad sends these keys too (its 5 as VK_CLEAR).
  for (const ScanEntry& e : kScanCodes) {
    if (e.vk == vk) return {M::kExtended, e.scan};
  }
  return {};
}

std::optional<uint8_t> CodeOfTypedUnit(char16_t unit) {
  if (unit >= 1 && unit < 32) return static_cast<uint8_t>(unit);
  return CodeOfCharacter(unit);
}

}  // namespace gfx::detail
