/// @file
/// Image files of the Windows BGI dialect: a BMP or PNG file drawn scaled into a
/// rectangle, and a rectangle of the picture written as a BMP or PNG file.
#pragma once

#include <gfx/export.h>

#include <climits>
#include <string_view>

namespace gfx {

/// Reads a BMP or PNG file (told apart by their signatures; PNG where the build
/// has libpng) and draws it scaled (nearest neighbour) into the rectangle from
/// (left, top) to (right, bottom), viewport coordinates, inclusive; a right or
/// bottom of INT_MAX takes the image's own width or height. Clipped like every
/// drawing call: nothing outside the clip is written. In a classic mode each
/// pixel takes the nearest of the 16 palette colours. A missing or unreadable
/// file sets kGrFileNotFound, a damaged or unsupported one kGrInvalidVersion,
/// one beyond the limits (16384 pixels a side, 2^26 pixels) kGrNoLoadMem, an
/// empty rectangle kGrError; the picture is then unchanged. Only regular files
/// are read.
REGIONFX_API void ReadImageFile(std::string_view path, int left = 0, int top = 0,
                                int right = INT_MAX, int bottom = INT_MAX);
/// Writes the rectangle (viewport coordinates, inclusive, cut to the screen;
/// INT_MAX reaches the edge) of the active page (active false: the page shown)
/// as a 24-bit BMP file, or a PNG file when the name ends in ".png" (any case).
/// An unwritable name, a link or anything but a regular file sets kGrIoError and
/// writes nothing; an empty rectangle kGrError.
REGIONFX_API void WriteImageFile(std::string_view path, int left = 0, int top = 0,
                                 int right = INT_MAX, int bottom = INT_MAX, bool active = true);

}  // namespace gfx
