// No window and no sleeping: waits return at once after advancing the clock.
// Keys come from --keys, then from standard input; once no key can come any
// more, the next key check finds the break key, so a run without a user ends.
#include <time.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/terminal.h"
#include "display/display.h"

namespace gfx::detail {
namespace {

class HeadlessDisplay final : public Display {
 public:
  void Sync(SyncPoint point) override {
    TypeStopKeyIfDue(ClockNow());
    if (point != SyncPoint::kPoll) return;
    PollTerminalKeys(0);
    if (!HasKey() && !BreakPending() && InputOver() && !StopKeyTime()) PushBreakKey();
  }

  void WaitForKey() override {
    while (!HasKey() && !BreakPending()) {
      if (TerminalKeysActive()) {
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
        timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
#endif
      }
    }
  }

  void SetTone(uint16_t /*hz*/) override {}
  void HoldPicture() override {}
  bool IsWindow() const override { return false; }
};

}  // namespace

std::unique_ptr<Display> OpenHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace gfx::detail
