// Keyboard events of a web page to the platform's key codes, the same codes the
// window gives. Free of the browser, so the whole mapping is checked natively.
//
// A page's keydown event names its key by the DOM's "key" value: the typed
// character itself ("a", "é", " "), or a name ("Enter", "ArrowUp", "F1").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_codes.h"

namespace gfx::detail {

// The modifier keys held, as the page passes them.
enum WebModifier : uint8_t {
  kWebCtrl = 1,
  kWebAlt = 2,
  kWebShift = 4,
  kWebMeta = 8,
};

// What one keydown event means; empty when it means nothing to the program (the
// page then leaves it to the browser).
std::vector<KeyAction> MapWebKey(std::string_view key, uint8_t modifiers);

}  // namespace gfx::detail
