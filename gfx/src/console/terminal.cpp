#include "console/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/keyboard.h"

namespace gfx::detail {
namespace {
bool g_allowed = false;
bool g_active = false;
termios g_saved{};
std::string g_pending;  // bytes of an escape sequence not yet complete

// PC scan codes of the keys without a character, by the final byte of their
// terminal sequence.
int ScanCodeFor(std::string_view seq) {
  struct Entry {
    std::string_view seq;
    int scan;
  };
  static constexpr Entry kKeys[] = {
      {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},    {"[F", 79},
      {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},   {"OH", 71},    {"OF", 79},
      {"[1~", 71},  {"[2~", 82},  {"[3~", 83},  {"[4~", 79},  {"[5~", 73},   {"[6~", 81},
      {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[15~", 63},  {"[17~", 64},
      {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68}, {"[23~", 133}, {"[24~", 134},
  };
  for (const Entry& e : kKeys) {
    if (e.seq == seq) return e.scan;
  }
  return -1;
}

void Decode(std::string_view bytes) {
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (!g_pending.empty()) {
      g_pending += static_cast<char>(c);
      std::string_view seq(g_pending);
      seq.remove_prefix(1);
      bool complete = seq.size() >= 2 && (c == '~' || (c >= 'A' && c <= 'Z'));
      if (seq.size() == 1 && seq[0] != '[' && seq[0] != 'O') complete = true;
      if (complete || seq.size() > 6) {
        int scan = ScanCodeFor(seq);
        if (scan >= 0) {
          PushExtendedKey(static_cast<uint8_t>(scan));
        } else {
          PushKey(27);  // an escape sequence we do not know: Esc and the rest dropped
        }
        g_pending.clear();
      }
      continue;
    }
    if (c == 27) {
      g_pending.assign(1, static_cast<char>(27));
    } else if (c == 127) {
      PushKey(8);
    } else if (c == '\n') {
      PushKey(13);
    } else {
      PushKey(c);
    }
  }
}
}  // namespace

void AllowTerminalKeys(bool allowed) { g_allowed = allowed; }

void StartTerminalKeys(std::string_view program) {
  if (!g_allowed || g_active || isatty(STDIN_FILENO) == 0) return;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios raw = g_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  g_active = true;
  std::atexit(RestoreTerminal);
  std::fprintf(stderr,
               "%.*s: running headless (no window); keys typed here reach it, Esc ends it\n",
               static_cast<int>(program.size()), program.data());
}

bool TerminalKeysActive() { return g_active; }

void PollTerminalKeys(int timeout_ms) {
  if (!g_active) return;
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  // A lone Esc is told from the start of a sequence by the pause after it.
  int wait = g_pending.empty() ? timeout_ms : 30;
  if (poll(&pfd, 1, wait) <= 0) {
    if (g_pending == "\x1b") {
      PushKey(27);
      g_pending.clear();
    }
    return;
  }
  char buf[64];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0) Decode(std::string_view(buf, static_cast<size_t>(n)));
}

void RestoreTerminal() {
  if (!g_active) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_active = false;
}

}  // namespace gfx::detail
