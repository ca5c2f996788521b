// The platform's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_script.h"
#include "display/display.h"

namespace gfx::detail {

struct Options {
  VideoChoice video = VideoChoice::kAuto;
  bool has_keys = false;
  std::vector<int> keys;             // codes, or kBreakEntry
  std::vector<ScriptedEvent> mouse;  // --mouse, played headless on the virtual clock
  uint32_t speed = 262144;           // bytes per second; 0: no pacing
  bool speed_given = false;
  int scale = 0;
  bool fullscreen = false;
  std::string screenshot;
  std::string record;
  uint32_t heap = 655360;
  std::optional<uint64_t> stop_after;  // µs of the run's clock at which Esc is typed
  bool help = false;
  bool version = false;
  // The program's own: every argument not starting with '-' ("-" itself
  // included), and everything after "--", in order.
  std::vector<std::string_view> program_args;
};

// False with a one-line message in error on an option it does not take.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
// usage: the program's own arguments, shown after the options.
std::string UsageText(std::string_view program, std::string_view summary,
                      std::string_view usage = {});

}  // namespace gfx::detail
