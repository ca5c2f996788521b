#include "console/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/keyboard.h"

namespace gfx::detail {
namespace {
enum class Source {
  kUnset,     // not started: in-process tests type their keys themselves
  kNone,      // a terminal behind --keys: nothing read, but a user is there
  kTerminal,  // raw mode
  kStream,    // a pipe or a file, read until its end
  kEnded,     // the stream ended, or no terminal behind --keys
};

bool g_allowed = false;
Source g_source = Source::kUnset;
bool g_raw = false;
bool g_announced = false;
termios g_saved{};
termios g_raw_mode{};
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

// After a pause: a lone Esc was the key itself. At the end of a stream, so is
// the start of a sequence that never came whole.
void FlushEscape(bool at_end) {
  if (g_pending.empty() || (g_pending != "\x1b" && !at_end)) return;
  PushKey(27);
  g_pending.clear();
}
}  // namespace

void AllowTerminalKeys(bool allowed) { g_allowed = allowed; }

void StartTerminalKeys() {
  if (g_source != Source::kUnset) return;
#ifdef __EMSCRIPTEN__
  // In a web page the page is the user; reading standard input would ask the
  // browser for a line of text.
  g_source = Source::kNone;
  return;
#endif
  bool terminal = isatty(STDIN_FILENO) != 0;
  if (!g_allowed) {
    g_source = terminal ? Source::kNone : Source::kEnded;
    return;
  }
  if (!terminal) {
    g_source = Source::kStream;
    return;
  }
  g_source = Source::kNone;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  g_raw_mode = g_saved;
  g_raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  g_raw_mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  g_raw_mode.c_cc[VMIN] = 0;
  g_raw_mode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_mode) != 0) return;
  g_source = Source::kTerminal;
  g_raw = true;
  std::atexit(RestoreTerminal);
}

void AnnounceTerminalKeys(std::string_view program) {
  if (g_source != Source::kTerminal || g_announced) return;
  g_announced = true;
  std::fprintf(stderr,
               "%.*s: running headless (no window); keys typed here reach it, Esc ends it\n",
               static_cast<int>(program.size()), program.data());
}

bool TerminalKeysActive() { return g_source == Source::kTerminal || g_source == Source::kStream; }

bool InputOver() { return g_source == Source::kEnded; }

void PollTerminalKeys(int timeout_ms) {
  if (!TerminalKeysActive()) return;
  // Raw again after the terminal was given back between key calls; what was
  // typed meanwhile is still there to read.
  if (g_source == Source::kTerminal && !g_raw) {
    if (tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_mode) != 0) return;
    g_raw = true;
  }
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  // A lone Esc is told from the start of a sequence by the pause after it.
  int wait = g_pending.empty() ? timeout_ms : 30;
  int ready = poll(&pfd, 1, wait);
  if (ready < 0 && errno == EINTR) return;
  if (ready == 0 || (ready < 0 && g_source == Source::kTerminal)) {
    FlushEscape(/*at_end=*/false);
    return;
  }
  // A terminal in raw mode reads 0 bytes when nothing is there; a stream, only
  // at its end (or hung up, or not readable at all).
  char buf[64];
  ssize_t n = ready > 0 ? read(STDIN_FILENO, buf, sizeof buf) : -1;
  if (n > 0) {
    Decode(std::string_view(buf, static_cast<size_t>(n)));
  } else if (g_source == Source::kStream && (n == 0 || errno != EINTR)) {
    FlushEscape(/*at_end=*/true);
    g_source = Source::kEnded;
  }
}

void RestoreTerminal() {
  if (!g_raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_raw = false;
}

}  // namespace gfx::detail
