/*
 * Turns SIGINT and SIGTERM into a noted break, so neither signal ends the process by its default
 * action.
 */
#include "console/break_signals.h"

#include <csignal>

#include "console/keyboard.h"

namespace gfx::detail {
namespace {
void OnSignal(int /*sig*/) { NoteBreak(); }
}  // namespace

void InstallBreakSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace gfx::detail
