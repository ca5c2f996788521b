// Built without libpng: RunProgram refuses --screenshot before the program starts,
// so this is reached only by a caller that skipped that check.
#include <cstdio>

#include "recording/screenshot.h"

namespace gfx::detail {

bool WritePng(const std::string& path, const FrameView& /*picture*/,
              const RgbPalette& /*colours*/) {
  std::fprintf(stderr, "screenshot %s: screenshots are not available in this build\n",
               path.c_str());
  return false;
}

}  // namespace gfx::detail
