/// @file
/// Text styles, BGI-style: the bitmap font and the stroked fonts, directions,
/// sizes, justification and user fonts. OutText and friends are in graph.h.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <string_view>

namespace gfx {

/// Font numbers: 0 the 8 x 8 bitmap font, 1..10 the stroked fonts.
enum FontNumber : int16_t {
  kDefaultFont = 0,
  kTriplexFont = 1,
  kSmallFont = 2,
  kSansSerifFont = 3,
  kGothicFont = 4,
  kScriptFont = 5,
  kSimplexFont = 6,
  kTriplexScrFont = 7,
  kComplexFont = 8,
  kEuropeanFont = 9,
  kBoldFont = 10,
};
inline constexpr int16_t kHorizDir = 0;  ///< left to right
inline constexpr int16_t kVertDir = 1;   ///< bottom to top, turned 90 degrees counter-clockwise

/// Justification.
enum TextJustify : int16_t {
  kLeftText = 0,    ///< horizontal: the text starts at x
  kCenterText = 1,  ///< both: centred on the point
  kRightText = 2,   ///< horizontal: the text ends at x
  kBottomText = 0,  ///< vertical: the text's bottom on y
  kTopText = 2,     ///< vertical: the text's top on y
};

/// Font, direction and size 1..10 (0 for a stroked font: the SetUserCharSize
/// factors; 0 for the bitmap font is 1, above 10 is 10). An unknown font number
/// or direction sets kGrInvalidFontNum or kGrError and changes nothing.
REGIONFX_API void SetTextStyle(int16_t font, int16_t direction, int16_t charsize);
/// Justification; values outside 0..2 set kGrError and change nothing.
REGIONFX_API void SetTextJustify(int16_t horiz, int16_t vert);
/// Magnification of stroked fonts at size 0: x by mult_x / div_x, y by
/// mult_y / div_y, kept until the next call. When a stroked font is current it
/// takes size 0 at once, so the next text is drawn with these factors. A factor
/// of 0 sets kGrError and changes nothing.
REGIONFX_API void SetUserCharSize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y);
/// The current text settings.
struct TextSettings {
  int16_t font = kDefaultFont;    ///< font number
  int16_t direction = kHorizDir;  ///< kHorizDir or kVertDir
  int16_t charsize = 1;           ///< size 0..10
  int16_t horiz = kLeftText;      ///< horizontal justification
  int16_t vert = kTopText;        ///< vertical justification
};
REGIONFX_API TextSettings GetTextSettings();  ///< the current text settings

/// Loads a stroked font in the .CHR format from the current directory, else the
/// directory given to InitGraph, and returns its font number (11 on). Only a
/// regular file is read: a name that is missing, unreadable, or a directory,
/// FIFO, device, socket or symbolic link is passed over at once, never waited
/// on, and with no such file in either place the call refuses with
/// kGrFontNotFound. Refuses a damaged font (kGrInvalidFont) and a 21st font
/// (kGrError) and returns that code. Needs no graphics.
REGIONFX_API int16_t InstallUserFont(std::string_view file_name);
/// Nothing to load: a built-in stroked font number comes back, any other gives
/// kGrInvalidFontNum. Needs no graphics.
REGIONFX_API int16_t RegisterBgiFont(int16_t font);

}  // namespace gfx
