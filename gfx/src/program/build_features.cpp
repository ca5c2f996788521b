/*
 * Reports which optional outputs were compiled in, as fixed by the REGIONFX_HAS_ macros at build
 * time.
 */
#include "program/build_features.h"

namespace gfx::detail {

bool WindowSupported() {
  return REGIONFX_HAS_SDL != 0 || REGIONFX_HAS_WEB != 0 || REGIONFX_HAS_WIN32 != 0;
}
bool ScreenshotsSupported() { return REGIONFX_HAS_PNG != 0; }
bool RecordingsSupported() { return REGIONFX_HAS_GIF != 0; }

}  // namespace gfx::detail
