// Built without SDL2: no window can be opened.
#include "display/display.h"

namespace gfx::detail {

std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& /*options*/, std::string& why) {
  why = "this build has no window display (built without SDL2)";
  return nullptr;
}

bool WindowDesktopSize(int& /*width*/, int& /*height*/) { return false; }

}  // namespace gfx::detail
