// No window and no sleeping: waits return at once after advancing the clock.
#include <time.h>

#include "display/display.h"
#include "console/keyboard.h"
#include "console/terminal.h"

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
        // No key can come but the break key from a signal.
        timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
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
