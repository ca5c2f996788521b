// Keys typed on the terminal during a headless run.
#pragma once

#include <string_view>

namespace gfx::detail {

// Whether the platform takes keys from the terminal at all: only without --keys.
void AllowTerminalKeys(bool allowed);
// When standard input is a terminal and keys are allowed: raw mode (restored on
// every end) and a one-line notice on standard error.
void StartTerminalKeys(std::string_view program);
bool TerminalKeysActive();
// Moves whatever was typed into the key queue; waits up to timeout_ms for input.
void PollTerminalKeys(int timeout_ms);
void RestoreTerminal();

}  // namespace gfx::detail
