// No window and no sleeping: waits return at once after advancing the clock.
// Keys come from --keys, then from standard input; once no key can come any
// more, the next key check finds the break key, so a run without a user ends.
// The --mouse script plays as the clock reaches its times; while it has events
// to come, input is not over, and a wait for a key or a program that only
// polls moves the clock on to the next of them, as real time would.
#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "console/clock.h"
#include "console/input_script.h"
#include "console/keyboard.h"
#include "console/terminal.h"
#include "display/display.h"

namespace gfx::detail {
namespace {

// Polls in a row without the clock moving, after which a polling program is
// taken to wait for the script's next event.
constexpr uint32_t kIdlePolls = 10000;

class HeadlessDisplay final : public Display {
 public:
  void Sync(SyncPoint point) override {
    TypeStopKeyIfDue(ClockNow());
    PlayScriptedEvents(ClockNow());
    if (point != SyncPoint::kPoll) return;
    PollTerminalKeys(0);
    if (ClockNow() != last_poll_clock_) {
      last_poll_clock_ = ClockNow();
      idle_polls_ = 0;
    } else if (++idle_polls_ >= kIdlePolls) {
      idle_polls_ = 0;
      if (auto next = NextScriptedTime()) {
        ClockAdvanceTo(*next);
        TypeStopKeyIfDue(*next);
        PlayScriptedEvents(*next);
      }
    }
    if (!HasKey() && !BreakPending() && InputOver() && !StopKeyTime() && !NextScriptedTime())
      PushBreakKey();
  }

  void WaitForKey() override {
    while (!HasKey() && !BreakPending()) {
      if (auto next = NextScriptedTime()) {
        // Nothing happens before the script's next event but a stop key.
        const auto stop = StopKeyTime();
        const uint64_t t = stop && *stop < *next ? *stop : *next;
        ClockAdvanceTo(t);
        TypeStopKeyIfDue(t);
        PlayScriptedEvents(t);
        PollTerminalKeys(0);
      } else if (TerminalKeysActive()) {
        PollTerminalKeys(100);
      } else if (InputOver()) {
        // Nothing but the stop key can come: the wait lasts until it does.
        if (auto stop = StopKeyTime()) {
          ClockAdvanceTo(*stop);
          TypeStopKeyIfDue(*stop);
        } else {
          PushBreakKey();
        }
      } else {
        // A terminal behind --keys: no key can come but the break key from a
        // signal (in a web page: its Break button, which needs the page to run).
#ifdef __EMSCRIPTEN__
        emscripten_sleep(100);
#else
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
      }
    }
  }

  void SetTone(uint16_t /*hz*/) override {}
  void HoldPicture() override {}
  bool IsWindow() const override { return false; }

 private:
  uint64_t last_poll_clock_ = 0;
  uint32_t idle_polls_ = 0;
};

}  // namespace

std::unique_ptr<Display> OpenHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace gfx::detail
