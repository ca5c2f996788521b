// The platform's command-line options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"

namespace gfx::detail {

struct Options {
  VideoChoice video = VideoChoice::kAuto;
  bool has_keys = false;
  std::vector<int> keys;    // codes, or kBreakEntry
  uint32_t speed = 262144;  // bytes per second; 0: no pacing
  int scale = 0;
  bool fullscreen = false;
  std::string screenshot;
  std::string record;
  uint32_t heap = 655360;
  bool help = false;
  bool version = false;
};

// False with a one-line message in error on anything it does not take.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string UsageText(std::string_view program, std::string_view summary);

}  // namespace gfx::detail
