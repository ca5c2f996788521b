// The Hershey sets behind the built-in stroked fonts, as the build converts
// them (gfx/tools/hershey_tables.cmake): one set per font number 1..10.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx::detail {

// A set holds the 96 characters 32..127 in turn, each as: left edge, right
// edge, point count, then that many points as x, y. A point whose x is
// kHersheyPenUp lifts the pen before the next one. Units are the Hershey grid's:
// y grows downwards, capitals span -12..9 with the baseline at 9.
inline constexpr int kHersheySetCount = 10;
inline constexpr int kHersheyFirstCharacter = 32;
inline constexpr int kHersheyCharacters = 96;
inline constexpr int8_t kHersheyPenUp = -128;

struct HersheySet {
  std::string_view name;  // the .jhf file it came from
  std::span<const int8_t> stream;
};

extern const HersheySet kHersheySets[kHersheySetCount];

}  // namespace gfx::detail
