/*
 * Keeps one first-in, first-out queue that mixes key codes with in-order break markers, and beside
 * it a flag for breaks that arrive asynchronously. PopKey stops at a marker without removing it,
 * so a typed break takes effect only after the keys before it, while a noted one shows in
 * BreakPending at once. The stop key joins the same queue when its time comes, and closing the
 * window becomes either a noted break or a plain request.
 */
#include "console/keyboard.h"

#include <csignal>
#include <deque>

#include "console/attention.h"

namespace gfx::detail {
namespace {
// Holds int rather than uint8_t so that kBreakEntry (-1) stays distinct from the codes 0..255.
std::deque<int> g_queue;
volatile std::sig_atomic_t g_break_noted = 0;
std::optional<uint64_t> g_stop_key_time;
constexpr uint8_t kStopKey = 27;
bool g_close_ends_program = true;
bool g_close_requested = false;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void PushKey(uint8_t code) { g_queue.push_back(code); }

// Takes two entries, so a reader needs two PopKey calls: scan code 72 arrives as 0, then 72.
void PushExtendedKey(uint8_t scan_code) {
  g_queue.push_back(0);
  g_queue.push_back(scan_code);
}

void PushBreakKey() { g_queue.push_back(kBreakEntry); }

std::optional<uint8_t> PopKey() {
  if (g_queue.empty() || g_queue.front() == kBreakEntry) return std::nullopt;
  auto code = static_cast<uint8_t>(g_queue.front());
  g_queue.pop_front();
  return code;
}

bool HasKey() { return !g_queue.empty() && g_queue.front() != kBreakEntry; }

// Leaves g_queue alone, because a deque may allocate and must not be changed from a signal
// handler.
void NoteBreak() {
  g_break_noted = 1;
  AskAttention();
}

bool BreakNoted() { return g_break_noted != 0; }

bool BreakPending() {
  return g_break_noted != 0 || (!g_queue.empty() && g_queue.front() == kBreakEntry);
}

void SetStopKey(uint64_t micros) { g_stop_key_time = micros; }

std::optional<uint64_t> StopKeyTime() { return g_stop_key_time; }

void TypeStopKeyIfDue(uint64_t clock_micros) {
  if (!g_stop_key_time || clock_micros < *g_stop_key_time) return;
  // Clearing the time first makes the key one-shot: later calls return early until SetStopKey runs
  // again.
  g_stop_key_time.reset();
  PushKey(kStopKey);
}

void SetCloseEndsProgram(bool ends) { g_close_ends_program = ends; }

void NoteWindowClosed() {
  if (g_close_ends_program) {
    NoteBreak();
  } else {
    g_close_requested = true;
  }
}

bool CloseRequested() { return g_close_requested; }

void ResetKeyboard() {
  g_queue.clear();
  g_break_noted = 0;
  g_attention.store(false, std::memory_order_relaxed);
  g_stop_key_time.reset();
  g_close_ends_program = true;
  g_close_requested = false;
}

bool ParseKeyText(std::string_view text, std::vector<int>& keys, std::string& error) {
  keys.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      // Without the cast, a byte such as 0xFF could turn negative where char is signed, and -1
      // would read as kBreakEntry.
      keys.push_back(static_cast<unsigned char>(c));
      continue;
    }
    if (++i == text.size()) {
      error = "a lone \\ at the end of --keys";
      return false;
    }
    switch (text[i]) {
      case 'e':
        keys.push_back(27);
        break;
      case 'r':
        keys.push_back(13);
        break;
      case 't':
        keys.push_back(9);
        break;
      case 'b':
        keys.push_back(8);
        break;
      case '\\':
        keys.push_back('\\');
        break;
      case 'c':
        keys.push_back(kBreakEntry);
        break;
      case 'x': {
        // Both digits are bounds-checked, so text ending early fails like a bad digit. For \x1B,
        // hi is 1 and lo is 11, giving 27; i then rests on the last digit and the loop steps past
        // it.
        int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          error = "\\x in --keys needs two hex digits";
          return false;
        }
        keys.push_back(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + text[i] + " in --keys";
        return false;
    }
  }
  return true;
}

}  // namespace gfx::detail
