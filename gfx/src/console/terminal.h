// Keys a headless run reads from standard input: a terminal in raw mode, or a
// pipe or a file read as if typed, until it ends.
#pragma once

#include <string_view>

namespace gfx::detail {

// Whether the platform takes keys from standard input at all: only without --keys.
void AllowTerminalKeys(bool allowed);
// Looks at standard input once, at the first key call without a window or when
// graphics starts headless. A terminal, when keys are allowed, goes to raw mode
// (restored on every end); a pipe or a file is read as it comes.
void StartTerminalKeys();
// The one-line notice on standard error that a run reading the terminal is
// headless and how to end it; once, and only when keys come from a terminal.
void AnnounceTerminalKeys(std::string_view program);
// Whether there is input to poll: a terminal or a stream not yet at its end.
bool TerminalKeysActive();
// Whether no key can come from standard input any more: a stream at its end, or
// no terminal behind the --keys. False before StartTerminalKeys (tests).
bool InputOver();
// Moves whatever was typed into the key queue; waits up to timeout_ms for input.
void PollTerminalKeys(int timeout_ms);
// Gives the terminal its own mode back: at every end, and after each key call
// while no graphics runs, so the program's own reads of standard input (scanf,
// fgets) work between its getch calls; the next poll makes it raw again.
void RestoreTerminal();

}  // namespace gfx::detail
