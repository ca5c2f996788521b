// Timer, speaker and keyboard on top of the current display.
#include "gfx/console.h"

#include <cstdio>

#include "console/attention.h"
#include "console/call_trace.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/speaker.h"
#include "console/terminal.h"
#include "gfx/program.h"

namespace gfx {
namespace {
uint16_t g_speaker_hz = 0;

[[noreturn]] void EndOnBreak() {
  std::fputs("^C\n", stderr);
  Halt(255);
}

// Without graphics the terminal is the program's own between its key calls, as
// in text mode, so that its scanf or fgets still reads lines.
void EndKeyCall() {
  if (!detail::GraphicsShown()) detail::RestoreTerminal();
}
}  // namespace

namespace detail {
uint16_t SpeakerFrequency() { return g_speaker_hz; }
void ResetSpeaker() { g_speaker_hz = 0; }
}  // namespace detail

void Delay(uint16_t ms) {
  if (detail::Tracing()) detail::TraceCall("Delay", {ms});
  if (ms == 0) return;
  detail::ClockAdvance(uint64_t{ms} * 1000);
  detail::SyncScreen(detail::SyncPoint::kWait);
  detail::EndOnNotedBreakWhenSafe();
}

void Sound(uint16_t hz) {
  if (detail::Tracing()) detail::TraceCall("Sound", {hz});
  if (hz <= 18) return;
  g_speaker_hz = hz;
  detail::SetScreenTone(hz);
}

void NoSound() {
  if (detail::Tracing()) detail::TraceCall("NoSound", {});
  g_speaker_hz = 0;
  detail::SetScreenTone(0);
}

bool KeyPressed() {
  detail::SyncKeyInput(detail::SyncPoint::kPoll);
  EndKeyCall();
  bool available = detail::HasKey() || detail::BreakPending();
  if (detail::Tracing()) detail::TraceResult("KeyPressed", available ? 1 : 0);
  return available;
}

uint8_t ReadKey() {
  for (;;) {
    if (detail::BreakPending()) EndOnBreak();
    if (auto key = detail::PopKey()) {
      EndKeyCall();
      if (detail::Tracing()) detail::TraceResult("ReadKey", *key);
      return *key;
    }
    detail::WaitForKeyInput();
  }
}

}  // namespace gfx
