// The fonts text can be drawn in: the built-in stroked fonts and those
// InstallUserFont loaded, and where it looks for font files.
#pragma once

#include <string_view>

namespace gfx::detail {

class StrokeFont;

// The stroked font of a number (1..10 built in, 11 on installed); nullptr for
// the bitmap font, an unknown number, or a built-in font not available.
const StrokeFont* StrokeFontOf(int font);
// Whether a font number may be selected: 0..10 and the installed ones.
bool FontNumberKnown(int font);
// The directory InitGraph was given, where font files are looked for second.
void SetFontPath(std::string_view path);
// Forgets the installed fonts and the path.
void ResetTextFonts();

}  // namespace gfx::detail
