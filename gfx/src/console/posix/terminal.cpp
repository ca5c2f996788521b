#include "console/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/key_bytes.h"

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
KeyBytes g_bytes;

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
  int wait = g_bytes.Waiting() ? 30 : timeout_ms;
  int ready = poll(&pfd, 1, wait);
  if (ready < 0 && errno == EINTR) return;
  if (ready == 0 || (ready < 0 && g_source == Source::kTerminal)) {
    g_bytes.FlushEscape(/*at_end=*/false);
    return;
  }
  // A terminal in raw mode reads 0 bytes when nothing is there; a stream, only
  // at its end (or hung up, or not readable at all).
  char buf[64];
  ssize_t n = ready > 0 ? read(STDIN_FILENO, buf, sizeof buf) : -1;
  if (n > 0) {
    g_bytes.Decode(std::string_view(buf, static_cast<size_t>(n)));
  } else if (g_source == Source::kStream && (n == 0 || errno != EINTR)) {
    g_bytes.FlushEscape(/*at_end=*/true);
    g_source = Source::kEnded;
  }
}

void RestoreTerminal() {
  if (!g_raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_raw = false;
}

}  // namespace gfx::detail
