#include "console/clock.h"

#include "recording/recording.h"

namespace gfx::detail {
namespace {
uint64_t g_now = 0;
uint32_t g_speed = 262144;
uint64_t g_fraction = 0;  // microsecond-bytes not yet charged, below one speed unit
}  // namespace

uint64_t ClockNow() { return g_now; }

void ClockAdvance(uint64_t micros) {
  if (micros == 0) return;
  uint64_t before = g_now;
  g_now += micros;
  if (Recording()) RecordClock(before, g_now);
}

void ClockAdvanceTo(uint64_t t) {
  if (t > g_now) ClockAdvance(t - g_now);
}

void ClockChargeTransfer(uint32_t bytes) {
  if (g_speed == 0) return;
  g_fraction += uint64_t{bytes} * 1'000'000;
  uint64_t micros = g_fraction / g_speed;
  g_fraction %= g_speed;
  ClockAdvance(micros);
}

void ClockSetSpeed(uint32_t bytes_per_second) {
  g_speed = bytes_per_second;
  g_fraction = 0;
}

void ClockReset() {
  g_now = 0;
  g_fraction = 0;
}

}  // namespace gfx::detail
