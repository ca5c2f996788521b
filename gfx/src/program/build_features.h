// What this build of the library was configured with: the options that need a
// library left out are refused at start, in one line, instead of failing later.
#pragma once

namespace gfx::detail {

bool WindowSupported();       // SDL2, the web page's canvas, or the Win32 window
bool ScreenshotsSupported();  // libpng, or the PNG writer of our own on Windows
bool RecordingsSupported();   // giflib

}  // namespace gfx::detail
