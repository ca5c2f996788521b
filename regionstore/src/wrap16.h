// 16-bit arithmetic as the store's file format and rectangles define it: sums of
// coordinates wrap modulo 2^16 and are read back as signed 16-bit numbers.
#pragma once

#include <cstdint>

namespace regionstore {

// v modulo 2^16, as a signed 16-bit number.
constexpr int16_t Wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

// a + b modulo 2^16, as a signed 16-bit number.
constexpr int16_t AddWrap(int16_t a, int32_t b) { return Wrap16(int32_t{a} + b); }

// hi - lo modulo 2^16, as an unsigned 16-bit number.
constexpr uint16_t UnsignedDiff(int16_t hi, int16_t lo) {
  return static_cast<uint16_t>(static_cast<uint32_t>(int32_t{hi} - int32_t{lo}));
}

}  // namespace regionstore
