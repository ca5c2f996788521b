// Built without SDL2: no window can be opened.
#include "display/display.h"

namespace gfx::detail {

std::unique_ptr<Display> OpenWindowDisplay(const DisplayOptions& /*options*/) { return nullptr; }

}  // namespace gfx::detail
