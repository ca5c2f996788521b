// Keys of a headless run on Windows: the Win32 console's key events (with
// Ctrl+C an ordinary key, as in a terminal in raw mode), or a redirected
// standard input read as if typed, until it ends.
#include "console/terminal.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "console/key_bytes.h"
#include "console/keyboard.h"
#include "console/win32/virtual_keys.h"

namespace gfx::detail {
namespace {
enum class Source {
  kUnset,    // not started: in-process tests type their keys themselves
  kNone,     // a console behind --keys: nothing read, but a user is there
  kConsole,  // the console's key events
  kPipe,     // a pipe, looked into before reading so that a wait can end
  kFile,     // a file (or NUL), read until its end
  kEnded,    // the stream ended, or no console behind --keys
};

bool g_allowed = false;
Source g_source = Source::kUnset;
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_saved_mode = 0;
DWORD g_raw_mode = 0;
bool g_raw = false;
bool g_announced = false;
KeyBytes g_bytes;
bool g_after_return = false;  // a stream's CR LF is one Enter

void ConsoleKey(const KEY_EVENT_RECORD& key) {
  if (key.bKeyDown == 0) return;
  const DWORD mods = key.dwControlKeyState;
  Modifiers held;
  held.shift = (mods & SHIFT_PRESSED) != 0;
  held.ctrl = (mods & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  held.alt = (mods & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const int repeat = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
  for (int i = 0; i < repeat; ++i) {
    if (auto action = ActionOfVirtualKey(key.wVirtualKeyCode, held)) {
      // Alt+Enter toggles nothing in a console.
      if (action->kind != KeyAction::kToggleFullscreen) DeliverToProgram(*action);
      continue;
    }
    if (auto code = CodeOfTypedUnit(static_cast<char16_t>(key.uChar.UnicodeChar))) PushKey(*code);
  }
}

void PollConsole(int timeout_ms) {
  if (WaitForSingleObject(g_input, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) return;
  INPUT_RECORD records[32];
  DWORD count = 0;
  if (ReadConsoleInputW(g_input, records, 32, &count) == 0) return;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType == KEY_EVENT) ConsoleKey(records[i].Event.KeyEvent);
  }
}

void DecodeStream(const char* buf, DWORD n) {
  for (DWORD i = 0; i < n; ++i) {
    const char c = buf[i];
    if (c == '\n' && g_after_return) {
      g_after_return = false;
      continue;
    }
    g_after_return = c == '\r';
    g_bytes.Decode(std::string_view(&c, 1));
  }
}

void EndStream() {
  g_bytes.FlushEscape(/*at_end=*/true);
  g_source = Source::kEnded;
}

void PollStream(int timeout_ms) {
  // A lone Esc is told from the start of a sequence by the pause after it.
  int wait = g_bytes.Waiting() ? 30 : timeout_ms;
  if (g_source == Source::kPipe) {
    DWORD ready = 0;
    for (;;) {
      if (PeekNamedPipe(g_input, nullptr, 0, nullptr, &ready, nullptr) == 0) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
          EndStream();  // the writer closed it
          return;
        }
        // A pipe that cannot be looked into (Wine's for a Unix pipe) is read
        // as a file: each read waits for what comes.
        g_source = Source::kFile;
        break;
      }
      if (ready > 0 || wait <= 0 || BreakPending()) break;
      Sleep(10);
      wait -= 10;
    }
    if (ready == 0) {
      g_bytes.FlushEscape(/*at_end=*/false);
      return;
    }
  }
  char buf[64];
  DWORD n = 0;
  if (ReadFile(g_input, buf, sizeof buf, &n, nullptr) == 0 || n == 0) {
    EndStream();
    return;
  }
  DecodeStream(buf, n);
}
}  // namespace

void AllowTerminalKeys(bool allowed) { g_allowed = allowed; }

void StartTerminalKeys() {
  if (g_source != Source::kUnset) return;
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  const bool console =
      g_input != nullptr && g_input != INVALID_HANDLE_VALUE && GetConsoleMode(g_input, &mode) != 0;
  if (!g_allowed) {
    g_source = console ? Source::kNone : Source::kEnded;
    return;
  }
  if (!console) {
    const DWORD type = g_input == nullptr || g_input == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN
                                                                             : GetFileType(g_input);
    if (type == FILE_TYPE_PIPE) {
      g_source = Source::kPipe;
    } else if (type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR) {
      g_source = Source::kFile;
    } else {
      g_source = Source::kEnded;
    }
    return;
  }
  g_source = Source::kNone;
  g_saved_mode = mode;
  g_raw_mode =
      mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  if (SetConsoleMode(g_input, g_raw_mode) == 0) return;
  g_source = Source::kConsole;
  g_raw = true;
  std::atexit(RestoreTerminal);
}

void AnnounceTerminalKeys(std::string_view program) {
  if (g_source != Source::kConsole || g_announced) return;
  g_announced = true;
  std::fprintf(stderr,
               "%.*s: running headless (no window); keys typed here reach it, Esc ends it\n",
               static_cast<int>(program.size()), program.data());
}

bool TerminalKeysActive() {
  return g_source == Source::kConsole || g_source == Source::kPipe || g_source == Source::kFile;
}

bool InputOver() { return g_source == Source::kEnded; }

void PollTerminalKeys(int timeout_ms) {
  if (g_source == Source::kConsole) {
    // Raw again after the console was given back between key calls; what was
    // typed meanwhile is still there to read.
    if (!g_raw) {
      if (SetConsoleMode(g_input, g_raw_mode) == 0) return;
      g_raw = true;
    }
    PollConsole(timeout_ms);
  } else if (g_source == Source::kPipe || g_source == Source::kFile) {
    PollStream(timeout_ms);
  }
}

void RestoreTerminal() {
  if (!g_raw) return;
  SetConsoleMode(g_input, g_saved_mode);
  g_raw = false;
}

}  // namespace gfx::detail
