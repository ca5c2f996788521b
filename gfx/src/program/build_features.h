// What this build of the library was configured with: the options that need a
// library left out are refused at start, in one line, instead of failing later.
#pragma once

namespace gfx::detail {

bool WindowSupported();       // SDL2, or the web page's canvas in the browser build
bool ScreenshotsSupported();  // libpng
bool RecordingsSupported();   // giflib

}  // namespace gfx::detail
