/// @file
/// BGI-style graphics on a 640 x 480, 16-colour software frame buffer.
///
/// Every call except InitGraph and CloseGraph needs graphics to be set up: called
/// without it, it writes "BGI Error: Graphics not initialized (use InitGraph)" to
/// standard error and ends the program with exit code 1. Every drawing call clips
/// to the screen; nothing outside it is touched or read.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

/// Driver number that asks InitGraph to detect the display.
inline constexpr int16_t kDetect = 0;
/// Width of the one graphics mode, in pixels.
inline constexpr int16_t kScreenWidth = 640;
/// Height of the one graphics mode, in pixels.
inline constexpr int16_t kScreenHeight = 480;

/// Fill patterns, as BGI numbers them.
enum FillPattern : uint16_t {
  kEmptyFill = 0,
  kSolidFill = 1,
  kLineFill = 2,
  kLtSlashFill = 3,
  kSlashFill = 4,
  kBkSlashFill = 5,
  kLtBkSlashFill = 6,
  kHatchFill = 7,
  kXHatchFill = 8,
  kInterleaveFill = 9,
  kWideDotFill = 10,
  kCloseDotFill = 11,
};

/// Put modes of PutImage.
enum PutMode : uint16_t { kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4 };

/// Enters graphics mode on the display chosen at start-up (driver 0 detects).
/// Sets driver to the driver used and mode to 0, or driver to a negative value
/// when no display can be started; graphics then stays uninitialised. Resets the
/// defaults: white drawing and fill colour, solid fill, position (0, 0), a black
/// screen.
REGIONFX_API void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
/// 0 after a successful InitGraph, negative after a failed one.
REGIONFX_API int16_t GraphResult();
/// Leaves graphics mode; the last picture is kept for a screenshot.
REGIONFX_API void CloseGraph();

REGIONFX_API int16_t GetMaxX();  ///< 639
REGIONFX_API int16_t GetMaxY();  ///< 479

/// Fill used by Bar from now on. A pattern above 11 is ignored; only the low four
/// bits of the colour count.
REGIONFX_API void SetFillStyle(uint16_t pattern, uint16_t color);
/// Fills the rectangle (corners in any order) with the current fill, no outline.
REGIONFX_API void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Drawing colour of Rectangle and text; only the low four bits count.
REGIONFX_API void SetColor(uint16_t color);
/// One-pixel outline in the drawing colour; corners in any order.
REGIONFX_API void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Sets the current position, where OutText draws next.
REGIONFX_API void MoveTo(int16_t x, int16_t y);
/// The current position's column.
REGIONFX_API int16_t GetX();
/// The current position's row.
REGIONFX_API int16_t GetY();
/// Sets one pixel (low four bits of color); nothing off the screen.
REGIONFX_API void PutPixel(int16_t x, int16_t y, uint16_t color);
/// Colour index 0..15 at (x, y), 0 off the screen.
REGIONFX_API uint8_t GetPixel(int16_t x, int16_t y);

/// Text in the built-in 8 x 8 font, top-left corner at the current position; only
/// set font pixels are drawn. OutText moves the current position right by the
/// text's width; OutTextXY leaves it.
REGIONFX_API void OutText(std::string_view text);
/// Draws text with its top-left corner at (x, y); the current position stays.
REGIONFX_API void OutTextXY(int16_t x, int16_t y, std::string_view text);
REGIONFX_API int16_t TextWidth(std::string_view text);   ///< 8 per character
REGIONFX_API int16_t TextHeight(std::string_view text);  ///< 8

/// Byte size of the image block of a rectangle: 6 + 4 * ceil(w / 8) * h, or 0 when
/// the rectangle is empty (x2 < x1 or y2 < y1) or the block would need 65,536
/// bytes or more.
REGIONFX_API uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Copies the rectangle into block (pixels off the screen read as 0). Writes
/// nothing when block is shorter than ImageSize or ImageSize is 0. Advances the
/// virtual clock by the block's transfer time.
REGIONFX_API void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           std::span<uint8_t> block);
/// The width and height an image block says it holds.
struct ImageExtent {
  int32_t width = 0;   ///< pixels across
  int32_t height = 0;  ///< rows
  /// Same width and height.
  friend bool operator==(const ImageExtent&, const ImageExtent&) = default;
};
/// What the head of block says it holds; 0 x 0 for a block shorter than its head.
/// Needs no graphics and reads nothing but the head.
REGIONFX_API ImageExtent ImageExtentOf(std::span<const uint8_t> block);
/// Draws a block with its top-left corner at (x, y) in one of the put modes.
/// Draws nothing when the block is shorter than its own header says. Advances the
/// virtual clock by the block's transfer time.
REGIONFX_API void PutImage(int16_t x, int16_t y, std::span<const uint8_t> block, uint16_t mode);

}  // namespace gfx
