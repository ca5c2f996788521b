// A web page's keydown events to the key codes a program reads, without a browser.
#include "display/web/web_key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"

namespace {
using namespace gfx::detail;

struct Outcome {
  std::vector<int> codes;
  bool breaks = false;
  int toggles = 0;
};

Outcome Deliver(std::string_view key, uint8_t modifiers) {
  ResetKeyboard();
  Outcome out;
  for (const KeyAction& action : MapWebKey(key, modifiers)) {
    if (!DeliverToProgram(action)) ++out.toggles;
  }
  out.breaks = BreakPending();
  while (auto code = PopKey()) out.codes.push_back(*code);
  ResetKeyboard();
  return out;
}

TEST(WebKeyMapping, KeyValuesGiveTheCodesOfTheKeyboardTable) {
  const struct {
    const char* key;
    uint8_t modifiers;
    std::vector<int> codes;
    bool breaks = false;
    int toggles = 0;
  } rows[] = {
      {"a", 0, {97}},
      {"A", kWebShift, {65}},
      {" ", 0, {32}},
      {"~", kWebShift, {126}},
      {"\xC3\xA9", 0, {130}},   // é as the font's code
      {"\xE2\x82\xAC", 0, {}},  // a character the font lacks
      {"\xFF", 0, {}},          // not UTF-8
      {"ab", 0, {}},            // a name no key has
      {"Enter", 0, {13}},
      {"Escape", 0, {27}},
      {"Esc", 0, {27}},  // older browsers
      {"Tab", 0, {9}},
      {"Tab", kWebShift, {0, 15}},
      {"Backspace", 0, {8}},
      {"a", kWebCtrl, {1}},
      {"Z", kWebCtrl | kWebShift, {26}},
      {"c", kWebCtrl, {3}},             // Ctrl+C is an ordinary control key
      {"1", kWebCtrl, {}},              // Ctrl+digit types nothing
      {"@", kWebCtrl | kWebAlt, {64}},  // AltGr as Ctrl+Alt: its character
      {"x", kWebAlt, {0, 45}},          // Alt+letter: 0 and the letter's scan code
      {"A", kWebAlt | kWebShift, {0, 30}},
      {"1", kWebAlt, {0, 120}},
      {"0", kWebAlt, {0, 129}},
      {"!", kWebAlt | kWebShift, {}},
      {"\xC3\xA5", kWebAlt, {134}},  // a Mac's Option+a: its character
      {"Enter", kWebCtrl, {10}},
      {"Backspace", kWebCtrl, {127}},
      {"F1", kWebShift, {0, 84}},
      {"F10", kWebCtrl, {0, 103}},
      {"F10", kWebAlt, {0, 113}},
      {"F11", kWebShift, {0, 135}},
      {"F12", kWebCtrl, {0, 138}},
      {"F12", kWebAlt, {0, 140}},
      {"ArrowLeft", kWebCtrl, {0, 115}},
      {"ArrowRight", kWebCtrl, {0, 116}},
      {"Home", kWebCtrl, {0, 119}},
      {"End", kWebCtrl, {0, 117}},
      {"PageUp", kWebCtrl, {0, 132}},
      {"PageDown", kWebCtrl, {0, 118}},
      {"a", kWebMeta, {}},  // the desktop's shortcuts
      {"ArrowUp", 0, {0, 72}},
      {"ArrowDown", 0, {0, 80}},
      {"ArrowLeft", 0, {0, 75}},
      {"ArrowRight", 0, {0, 77}},
      {"Up", 0, {0, 72}},
      {"Home", 0, {0, 71}},
      {"End", 0, {0, 79}},
      {"PageUp", 0, {0, 73}},
      {"PageDown", 0, {0, 81}},
      {"Insert", 0, {0, 82}},
      {"Delete", 0, {0, 83}},
      {"F1", 0, {0, 59}},
      {"F10", 0, {0, 68}},
      {"F11", 0, {0, 133}},
      {"F12", 0, {0, 134}},
      {"Shift", kWebShift, {}},
      {"Dead", 0, {}},
      {"Unidentified", 0, {}},
      {"Pause", 0, {}},  // Pause alone does nothing
      {"Pause", kWebCtrl, {}, true},
      {"Cancel", kWebCtrl, {}, true},
      {"Enter", kWebAlt, {}, false, 1},  // full screen, never the program's
  };
  for (const auto& r : rows) {
    Outcome out = Deliver(r.key, r.modifiers);
    std::string what = std::string(r.key) + " with modifiers " + std::to_string(r.modifiers);
    EXPECT_EQ(out.codes, r.codes) << what;
    EXPECT_EQ(out.breaks, r.breaks) << what;
    EXPECT_EQ(out.toggles, r.toggles) << what;
  }
}

}  // namespace
