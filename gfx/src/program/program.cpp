// Start-up from the command line, and every end of a program.
#include "gfx/program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/clock.h"
#include "display/display.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "console/keyboard.h"
#include "program/options.h"
#include "program/platform_reset.h"
#include "recording/recording.h"
#include "recording/screenshot.h"
#include "console/speaker.h"
#include "console/terminal.h"

namespace gfx {
namespace {
std::string g_screenshot;
bool g_halting = false;

void OnSignal(int /*sig*/) { detail::NoteBreak(); }

void InstallBreakSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}
}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)()) {
  detail::Options options;
  std::string error;
  if (!detail::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%.*s: %s (try --help)\n", static_cast<int>(info.name.size()),
                 info.name.data(), error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(detail::UsageText(info.name, info.summary).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%.*s %.*s\n", static_cast<int>(info.name.size()), info.name.data(),
                static_cast<int>(Version().size()), Version().data());
    return 0;
  }

  detail::ClockReset();
  detail::ClockSetSpeed(options.speed);
  detail::ResetKeyboard();
  detail::ResetHeap(options.heap);
  detail::ResetFiles();
  detail::ResetRandom();
  detail::ResetGraph();
  detail::ResetSpeaker();
  for (int key : options.keys) {
    if (key == detail::kBreakEntry) {
      detail::PushBreakKey();
    } else {
      detail::PushKey(static_cast<uint8_t>(key));
    }
  }
  detail::AllowTerminalKeys(!options.has_keys);
  detail::ChooseVideo(options.video, {std::string(info.name), options.scale, options.fullscreen});
  InstallBreakSignals();
  g_screenshot = options.screenshot;
  if (!options.record.empty() && !detail::StartRecording(options.record)) return 2;

  body();
  Halt(0);
}

void Halt(uint8_t code) {
  if (g_halting) std::_Exit(code);  // an end while ending: do not recurse
  g_halting = true;
  detail::FinishRecording();
  if (!g_screenshot.empty()) {
    const uint8_t* pixels = detail::Frame().data();
    detail::ClosedPicture(&pixels);
    detail::WritePng(g_screenshot, pixels);
  }
  if (detail::Graph().initialised) detail::CurrentDisplay().HoldPicture();
  detail::CurrentDisplay().SetTone(0);
  detail::RestoreTerminal();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace gfx
