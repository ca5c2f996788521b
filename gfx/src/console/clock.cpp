/*
 * Keeps a time in microseconds that moves when code asks it to, not with real time. Waits and
 * transfers both go through ClockAdvance, which tells the listener of the step. The state is plain
 * globals without a lock, so calls must not overlap across threads.
 */
#include "console/clock.h"

#include <charconv>

namespace gfx::detail {
namespace {
uint64_t g_now = 0;
ClockListener g_listener = nullptr;
uint32_t g_speed = 262144;
uint64_t g_fraction = 0;  // microsecond-bytes not yet charged, below one speed unit
bool ParseWhole(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out <= max;
}
}  // namespace

bool ParseSeconds(std::string_view text, uint64_t& micros) {
  constexpr uint64_t kMaxSeconds = 366ULL * 24 * 3600;
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 6)) return false;
  uint64_t seconds = 0;
  if (!ParseWhole(whole, kMaxSeconds, seconds)) return false;
  uint64_t part = 0;
  if (!fraction.empty() && !ParseWhole(fraction, 999'999, part)) return false;
  // Scales by the number of digits written: "2.5" has part 5, multiplied by ten five times to
  // 500000, so 2500000 in all.
  for (size_t i = fraction.size(); i < 6; ++i) part *= 10;
  micros = seconds * 1'000'000 + part;
  return true;
}

void SetClockListener(ClockListener listener) { g_listener = listener; }

uint64_t ClockNow() { return g_now; }

void ClockAdvance(uint64_t micros) {
  if (micros == 0) return;
  uint64_t before = g_now;
  g_now += micros;
  if (g_listener != nullptr) g_listener(before, g_now);
}

void ClockAdvanceTo(uint64_t t) {
  if (t > g_now) ClockAdvance(t - g_now);
}

void ClockChargeTransfer(uint32_t bytes) {
  if (g_speed == 0) return;
  // At speed 262144 one byte adds 1000000: 3 µs are charged and 213568 stays, so a second byte is
  // charged 4.
  g_fraction += uint64_t{bytes} * 1'000'000;
  uint64_t micros = g_fraction / g_speed;
  g_fraction %= g_speed;
  ClockAdvance(micros);
}

void ClockSetSpeed(uint32_t bytes_per_second) {
  g_speed = bytes_per_second;
  // The remainder was counted against the old speed, so it means nothing at the new one.
  g_fraction = 0;
}

void ClockReset() {
  g_now = 0;
  g_fraction = 0;
}

}  // namespace gfx::detail
