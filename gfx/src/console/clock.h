// The virtual clock, in microseconds, that drives waits, pacing and recordings.
#pragma once

#include <cstdint>
#include <string_view>

namespace gfx::detail {

uint64_t ClockNow();
void ClockAdvance(uint64_t micros);
// Moves the clock forward to t (never back); used by a real-time display that
// fell behind.
void ClockAdvanceTo(uint64_t t);
// Advances by the transfer time of n bytes at the current speed, keeping the
// fraction of a microsecond for the next transfer.
void ClockChargeTransfer(uint32_t bytes);
// Bytes per second; 0 turns pacing off.
void ClockSetSpeed(uint32_t bytes_per_second);
void ClockReset();

// Told of every move of the clock, with the time before and after; a recording
// registers itself here, so that the clock need not know of it. nullptr for none.
using ClockListener = void (*)(uint64_t before, uint64_t after);
void SetClockListener(ClockListener listener);

// Seconds written as "30" or "2.5" (at most six decimals, at most a year) into
// microseconds; false for anything else.
bool ParseSeconds(std::string_view text, uint64_t& micros);

}  // namespace gfx::detail
