// The error line and number text that both demo programs use.
#pragma once

#include <cstdint>
#include <string>

namespace winstack {

// Decimal text of n: no leading spaces or zeros, "-" for negatives; at most 6
// characters.
std::string NumStr(int16_t n);

// Draws "OOPS!:" + NumStr(code) + ":" + NumStr(StoreError) in green on a black bar
// at the top left, then ends the program with exit code 0, leaving graphics open.
[[noreturn]] void ShowError(int16_t code);

}  // namespace winstack
