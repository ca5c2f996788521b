// No window and no sleeping: waits return at once after advancing the clock.
#include <time.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "console/keyboard.h"
#include "console/terminal.h"
#include "display/display.h"

namespace gfx::detail {
namespace {

class HeadlessDisplay final : public Display {
 public:
  void Sync(SyncPoint point) override {
    if (point == SyncPoint::kPoll) PollTerminalKeys(0);
  }

  void WaitForKey() override {
    while (!HasKey() && !BreakPending()) {
      if (TerminalKeysActive()) {
        PollTerminalKeys(100);
      } else {
        // No key can come but the break key from a signal (in a web page: its
        // Break button, which needs the page to run).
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
