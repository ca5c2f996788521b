// Start-up from the command line, and every end of a program.
#include "gfx/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/break_signals.h"
#include "console/clock.h"
#include "console/input_script.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/speaker.h"
#include "console/terminal.h"
#include "display/display.h"
#include "graphics/frame_view.h"
#include "graphics/graph_state.h"
#include "program/build_features.h"
#include "program/options.h"
#include "program/platform_reset.h"
#include "program/start.h"
#include "recording/recording.h"
#include "recording/screenshot.h"
#include "services/file_reset.h"
#include "services/heap.h"
#include "services/random_reset.h"

namespace gfx {
namespace {
// Kept from the start for FinishProgram, which runs when the options may be gone; empty means no
// screenshot.
std::string g_screenshot;
// True once an end has begun. It makes FinishProgram run once per start and tells Halt that it was
// called during an end.
bool g_halting = false;

// An option that needs a library this build was made without: what to say.
std::string MissingSupport(const detail::Options& options) {
  // Only the first missing feature is reported. The automatic display choice is not refused here,
  // since it does not insist on a window.
  if (options.video == detail::VideoChoice::kWindow && !detail::WindowSupported())
    return "--video=window: this build has no window display (built without SDL2)";
  if (!options.screenshot.empty() && !detail::ScreenshotsSupported())
    return "--screenshot: this build has no screenshots (built without libpng)";
  if (!options.record.empty() && !detail::RecordingsSupported())
    return "--record: this build has no recordings (built without giflib)";
  return {};
}

void Refuse(const ProgramInfo& info, const std::string& why, bool hint = true) {
  std::fprintf(stderr, "%.*s: %s%s\n", static_cast<int>(info.name.size()), info.name.data(),
               why.c_str(), hint ? " (try --help)" : "");
}

// Everything before the program's body; false with the exit code when the
// program ends here (a bad option, --help, --version).
bool StartProgram(int argc, char** argv, const ProgramInfo& info, bool takes_args,
                  detail::Options& options, int& exit_code) {
  // Set ahead of the checks so that each early return carries the right code: 2 for a refusal, 0
  // after --help or --version.
  exit_code = 2;
  std::string error;
  if (!detail::ParseOptions(argc, argv, options, error)) {
    Refuse(info, error);
    return false;
  }
  if (!takes_args && !options.program_args.empty()) {
    Refuse(info, "takes no arguments: " + std::string(options.program_args.front()));
    return false;
  }
  exit_code = 0;
  if (options.help) {
    std::fputs(detail::UsageText(info.name, info.summary, info.usage).c_str(), stdout);
    return false;
  }
  if (options.version) {
    std::string line(info.name);
    if (!info.version.empty()) line += " " + std::string(info.version);
    line += " (regionfx " + std::string(Version()) + ")\n";
    std::fputs(line.c_str(), stdout);
    return false;
  }
  exit_code = 2;
  // Comes after --help and --version, so both still work beside an option this build cannot serve.
  // The hint is dropped because the option itself was spelled correctly.
  if (std::string missing = MissingSupport(options); !missing.empty()) {
    Refuse(info, missing, false);
    return false;
  }
  // exit_code is still 2 here, so a recording that cannot start ends the program with 2.
  if (!detail::StartPlatformWith(options, info.name)) return false;
  exit_code = 0;
  return true;
}
}  // namespace

namespace detail {
namespace {
bool g_started = false;
}  // namespace

void MarkPlatformStarted() { g_started = true; }

// Also the first step of every start, so anything set on these services beforehand is lost.
void ResetServices(uint32_t speed, uint32_t heap_budget) {
  ClockReset();
  ClockSetSpeed(speed);
  ResetKeyboard();
  ResetMouse();
  ResetInputScript();
  ResetHeap(heap_budget);
  ResetFiles();
  ResetRandom();
  ResetGraph();
  ResetSpeaker();
}
bool PlatformStarted() { return g_started; }
std::string UnsupportedOption(const Options& options) { return MissingSupport(options); }

bool StartPlatformWith(const Options& options, std::string_view name) {
  // Makes a later StartPlatform return at once instead of starting a second time from the
  // environment.
  g_started = true;
  // Lets a further run in the same process have its own end.
  g_halting = false;
  // Must precede the keys, the stop key and the input script below, which the resets would
  // otherwise clear.
  detail::ResetServices(options.speed, options.heap);
  for (int key : options.keys) {
    // The break entry is a marker rather than a character code, so it must be told apart before
    // the cast to a byte.
    if (key == detail::kBreakEntry) {
      detail::PushBreakKey();
    } else {
      detail::PushKey(static_cast<uint8_t>(key));
    }
  }
  if (options.stop_after) detail::SetStopKey(*options.stop_after);
  detail::SetInputScript(options.mouse);
  // Keys given by --keys replace the terminal as the source of input.
  detail::AllowTerminalKeys(!options.has_keys);
  detail::ChooseVideo(options.video, {std::string(name), options.scale, options.fullscreen});
  detail::InstallBreakSignals();
  g_screenshot = options.screenshot;
  // Recording starts last, once the display is chosen and the services are reset.
  return options.record.empty() || detail::StartRecording(options.record);
}

void FinishProgram() {
  // Halt calls this and then std::exit, which may run it again through the atexit handler of
  // StartPlatform; the second call returns here.
  if (g_halting) return;
  // Set before any work, so a Halt from one of the steps below leaves at once instead of starting
  // the end again.
  g_halting = true;
  detail::FinishRecording();
  if (!g_screenshot.empty()) {
    detail::FrameView picture = detail::ShownFrame();
    detail::ClosedPicture(&picture);
    detail::WritePng(g_screenshot, picture, detail::Palette());
  }
  if (detail::Graph().initialised) detail::CurrentDisplay().HoldPicture();
  detail::CurrentDisplay().SetTone(0);
  detail::RestoreTerminal();
  // A Halt during an end leaves through std::_Exit, which need not flush stdio; whatever was
  // printed before this point is written out here.
  std::fflush(stdout);
  std::fflush(stderr);
}
}  // namespace detail

// Inline, so callers write gfx::RunProgram while the linked symbol carries v1_1. That keeps it
// apart from the function of the same signature in program_1_0.cpp, which forwards here.
inline namespace v1_1 {

int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)()) {
  detail::Options options;
  int exit_code = 0;
  if (!StartProgram(argc, argv, info, false, options, exit_code)) return exit_code;
  // A body that returns ends like Halt(0); one that calls Halt itself does not come back here.
  body();
  Halt(0);
}

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               void (*body)(std::span<const std::string_view> args)) {
  detail::Options options;
  int exit_code = 0;
  if (!StartProgram(argc, argv, info, true, options, exit_code)) return exit_code;
  // The arguments are views into argv, which stays valid while main runs.
  body(options.program_args);
  Halt(0);
}

}  // namespace v1_1

void Halt(uint8_t code) {
  if (g_halting) std::_Exit(code);  // an end while ending: do not recurse
  detail::FinishProgram();
  std::exit(code);
}

}  // namespace gfx
