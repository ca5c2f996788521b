// A fixed linear congruential generator (Numerical Recipes constants). The
// result takes the high bits through a multiply, as the low bits of an LCG
// repeat with short periods.
#include "gfx/random.h"

#include "console/clock.h"
#include "services/random_reset.h"

namespace gfx {
namespace {

constexpr uint32_t kStartState = 0x2F6B4E17u;

uint32_t g_state = kStartState;

}  // namespace

uint16_t Random(uint16_t n) {
  // Unsigned arithmetic: the state wraps modulo 2^32 by design. Every call
  // draws once, so the sequence does not depend on the ranges asked for.
  g_state = g_state * 1664525u + 1013904223u;
  return static_cast<uint16_t>((static_cast<uint64_t>(g_state) * n) >> 32);
}

void Randomize() {
  const uint64_t now = detail::ClockNow();
  g_state = kStartState ^ static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32);
}

namespace detail {

void ResetRandom() { g_state = kStartState; }

}  // namespace detail
}  // namespace gfx
