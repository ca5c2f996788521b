// Arithmetic on 16-bit machine words: sums, differences and products wrap at 16
// bits, as the box geometry relies on. Kept in unsigned types so that nothing
// overflows a signed int on the way.
#pragma once

#include <cstdint>

namespace boxfx {

constexpr uint16_t AsWord(int16_t v) { return static_cast<uint16_t>(v); }
constexpr int16_t AsSigned(uint16_t w) { return static_cast<int16_t>(w); }

// a + b and a - b, wrapped.
constexpr int16_t WrapAdd(int16_t a, uint16_t b) {
  return AsSigned(static_cast<uint16_t>(AsWord(a) + b));
}
constexpr int16_t WrapSub(int16_t a, uint16_t b) {
  return AsSigned(static_cast<uint16_t>(AsWord(a) - b));
}

// a - b as a wrapped word.
constexpr uint16_t WordDiff(int16_t a, int16_t b) {
  return static_cast<uint16_t>(AsWord(a) - AsWord(b));
}

// The low 16 bits of a * b; widened first, since two promoted uint16_t can
// overflow int.
constexpr uint16_t WrapMul(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(static_cast<uint32_t>(a) * b);
}

}  // namespace boxfx
