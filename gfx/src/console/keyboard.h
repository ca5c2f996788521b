// The key queue shared by the displays and the console operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

void PushKey(uint8_t code);
// A key without a character: 0, then its PC scan code.
void PushExtendedKey(uint8_t scan_code);
std::optional<uint8_t> PopKey();
bool HasKey();

// The break key typed in order with the other keys (\c of --keys).
void PushBreakKey();
// The break key noted asynchronously; safe to call from a signal handler. It
// acts at the next key read, ahead of keys typed earlier.
void NoteBreak();
// The break noted asynchronously (a signal, the window's close or Ctrl+Break),
// as opposed to one typed in order.
bool BreakNoted();
// A break is next: noted, or at the head of the queue.
bool BreakPending();

// The key --stop-after types: Esc, once the run's clock reaches micros.
void SetStopKey(uint64_t micros);
// The clock time of the stop key while it is still to come.
std::optional<uint64_t> StopKeyTime();
// Types the stop key when clock_micros has reached its time.
void TypeStopKeyIfDue(uint64_t clock_micros);

// Closing the window: the break key while close ends the program (the start
// state), else only a request the program may read.
void SetCloseEndsProgram(bool ends);
void NoteWindowClosed();
bool CloseRequested();

// Empties the queue and forgets a break, the stop key and a close request.
void ResetKeyboard();

// One typed key: a code 0..255, or kBreakEntry.
inline constexpr int kBreakEntry = -1;

// Decodes the escapes of --keys (\e \r \t \b \\ \xNN \c) into keys. Returns
// false with a message in error on a bad escape.
bool ParseKeyText(std::string_view text, std::vector<int>& keys, std::string& error);

}  // namespace gfx::detail
