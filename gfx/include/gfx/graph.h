/// @file
/// BGI-style graphics on a 16-colour software frame buffer: the EGA and VGA
/// 16-colour modes with their pages, start-up, the viewport and the settings.
///
/// Every call except InitGraph, CloseGraph, DetectGraph, GraphResult,
/// GraphErrorMsg and the driver and font registration calls needs graphics to be
/// set up: called without it, it writes "BGI Error: Graphics not initialized (use
/// InitGraph)" to standard error and ends the program with exit code 1.
///
/// Coordinates of drawing calls are relative to the viewport's top-left corner.
/// Every drawing call clips to the screen, and to the viewport when clipping is on;
/// nothing outside is touched or read. Drawing goes to the active page; the
/// visual page is what the display shows.
#pragma once

#include <gfx/export.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

/// Driver number that asks InitGraph to detect the display.
inline constexpr int16_t kDetect = 0;
inline constexpr int16_t kEgaDriver = 3;  ///< EGA: modes kEgaLo, kEgaHi
inline constexpr int16_t kVgaDriver = 9;  ///< VGA: modes kVgaLo, kVgaMed, kVgaHi
inline constexpr int16_t kEgaLo = 0;      ///< 640 x 200, 4 pages
inline constexpr int16_t kEgaHi = 1;      ///< 640 x 350, 2 pages
inline constexpr int16_t kVgaLo = 0;      ///< 640 x 200, 4 pages
inline constexpr int16_t kVgaMed = 1;     ///< 640 x 350, 2 pages
inline constexpr int16_t kVgaHi = 2;      ///< 640 x 480, 1 page
/// Width of the largest graphics mode, in pixels.
inline constexpr int16_t kScreenWidth = 640;
/// Height of the largest graphics mode, in pixels.
inline constexpr int16_t kScreenHeight = 480;

/// GraphResult codes, as BGI numbers them.
enum GraphError : int16_t {
  kGrOk = 0,
  kGrNoInitGraph = -1,
  kGrNotDetected = -2,
  kGrFileNotFound = -3,
  kGrInvalidDriver = -4,
  kGrNoLoadMem = -5,
  kGrNoScanMem = -6,
  kGrNoFloodMem = -7,
  kGrFontNotFound = -8,
  kGrNoFontMem = -9,
  kGrInvalidMode = -10,
  kGrError = -11,
  kGrIoError = -12,
  kGrInvalidFont = -13,
  kGrInvalidFontNum = -14,
  kGrInvalidVersion = -18,
};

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
  kUserFill = 12,  ///< the pattern of SetFillPattern
};

/// Put modes of PutImage.
enum PutMode : uint16_t { kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4 };

/// Enters graphics mode on the display chosen at start-up. Driver 0 detects
/// (kVgaDriver, kVgaHi); kVgaDriver and kEgaDriver take the given mode, as does a
/// driver number InstallUserDriver returned (as VGA). Sets driver and mode to
/// what is used, or driver to a negative GraphError when no display can be
/// started (kGrNotDetected), the driver has no 16-colour modes here
/// (kGrNotDetected), is unknown (kGrInvalidDriver) or the mode is not one of the
/// driver's (kGrInvalidMode); graphics then stays uninitialised. Clears every
/// page and resets the defaults (GraphDefaults). path names no driver; it is one
/// more directory where InstallUserFont looks, after the current one.
REGIONFX_API void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
/// The code of the last failed call (a GraphError), then 0 until the next failure.
REGIONFX_API int16_t GraphResult();
/// The classic message of a GraphError code, "Unknown error" for others.
REGIONFX_API const char* GraphErrorMsg(int16_t code);
/// Leaves graphics mode; the last picture is kept for a screenshot.
REGIONFX_API void CloseGraph();
/// What driver 0 chooses: kVgaDriver and kVgaHi, or kGrNotDetected in driver
/// when no display can be started.
REGIONFX_API void DetectGraph(int16_t& driver, int16_t& mode);
/// Back to the start settings: viewport the whole screen with clipping,
/// position (0, 0), standard palette, background 0, colour 15, solid fill in 15,
/// solid normal lines, copy write mode, the bitmap font left and top aligned,
/// the mode's aspect ratio. Pages and their pictures stay.
REGIONFX_API void GraphDefaults();
/// Enters another mode of the current driver: clears every page, shows and
/// draws into page 0 and resets the defaults. An invalid mode sets kGrInvalidMode
/// and changes nothing.
REGIONFX_API void SetGraphMode(int16_t mode);
REGIONFX_API int16_t GetGraphMode();  ///< the current mode number
REGIONFX_API int16_t GetMaxMode();    ///< the current driver's highest mode number
/// The modes of a driver (0 for the current one), both -1 for an unknown one.
REGIONFX_API void GetModeRange(int16_t driver, int16_t& lo, int16_t& hi);
/// "EGAVGA", the classic name of the driver in use.
REGIONFX_API const char* GetDriverName();
/// A mode's name such as "640 x 480 VGA", "" for a mode the driver lacks.
REGIONFX_API const char* GetModeName(int16_t mode);
/// Text mode: every page is cleared, so the display shows black until
/// SetGraphMode; the settings stay.
REGIONFX_API void RestoreCrtMode();

REGIONFX_API int16_t GetMaxX();      ///< the mode's width - 1
REGIONFX_API int16_t GetMaxY();      ///< the mode's height - 1
REGIONFX_API int16_t GetMaxColor();  ///< 15

/// Page that drawing goes to; a page the mode lacks is ignored (kGrError).
REGIONFX_API void SetActivePage(int16_t page);
/// Page that the display shows; a page the mode lacks is ignored (kGrError).
REGIONFX_API void SetVisualPage(int16_t page);
REGIONFX_API int16_t GetActivePage();  ///< the page drawn into
REGIONFX_API int16_t GetVisualPage();  ///< the page shown

/// The viewport: a rectangle in screen coordinates and whether drawing is
/// clipped to it.
struct Viewport {
  int16_t left = 0;    ///< left column
  int16_t top = 0;     ///< top row
  int16_t right = 0;   ///< right column, inclusive
  int16_t bottom = 0;  ///< bottom row, inclusive
  bool clip = true;    ///< clip drawing to the rectangle
};
/// Sets the viewport and moves the position to its corner (0, 0). A rectangle
/// not wholly on the screen, or with right < left or bottom < top, sets kGrError
/// and changes nothing.
REGIONFX_API void SetViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip);
REGIONFX_API Viewport GetViewSettings();  ///< the current viewport
/// Fills the viewport with colour 0 (a window: the background colour) and moves
/// the position to (0, 0).
REGIONFX_API void ClearViewport();
/// Fills the active page with colour 0 (a window: the background colour) and
/// moves the position to (0, 0).
REGIONFX_API void ClearDevice();

/// The background: colour 0 of the palette shows what colour index shows now.
/// Indices stay; only the low four bits count. Colours are values as rgb.h
/// describes; in a classic mode an RGB value picks the nearest palette colour.
/// In a window (RGB pixels) the palette stays and the background is the colour
/// that ClearDevice, ClearViewport and clear pattern bits give.
REGIONFX_API void SetBkColor(uint32_t color);
REGIONFX_API uint32_t GetBkColor();  ///< the colour last given to SetBkColor, as kept
REGIONFX_API uint32_t GetColor();    ///< the drawing colour

/// The mode's aspect ratio: a circle of radius r is r * xasp / yasp rows high.
REGIONFX_API void GetAspectRatio(uint16_t& xasp, uint16_t& yasp);
/// Sets the aspect ratio circles and arcs use; 0 in either sets kGrError.
REGIONFX_API void SetAspectRatio(uint16_t xasp, uint16_t yasp);

/// Nothing to load: a known driver number (1..10) comes back, any other number
/// gives kGrInvalidDriver. Needs no graphics.
REGIONFX_API int16_t RegisterBgiDriver(int16_t driver);
/// Nothing to load: notes the name and returns a driver number from 11 on that
/// InitGraph treats as VGA; kGrError when ten are installed. Needs no graphics.
REGIONFX_API int16_t InstallUserDriver(std::string_view name);
/// Returns the previous size (4096 at first) and keeps the new one; fills never
/// run out of memory here. Needs no graphics.
REGIONFX_API uint16_t SetGraphBufSize(uint16_t size);

/// Fill used by Bar and the filled shapes from now on. A pattern above 11 sets
/// kGrError and changes nothing (the user pattern comes from SetFillPattern);
/// only the low four bits of the colour count. Clear pattern bits take colour 0.
REGIONFX_API void SetFillStyle(uint16_t pattern, uint32_t color);
/// The user fill (pattern 12): 8 rows, the leftmost pixel in bit 7.
REGIONFX_API void SetFillPattern(const std::array<uint8_t, 8>& pattern, uint32_t color);
/// The user pattern last set (all set bits at first).
REGIONFX_API std::array<uint8_t, 8> GetFillPattern();
/// The current fill.
struct FillSettings {
  uint16_t pattern = 1;  ///< 0..11, or 12 for the user pattern
  uint32_t color = 15;   ///< fill colour value
};
REGIONFX_API FillSettings GetFillSettings();  ///< the current fill
/// Fills the rectangle (corners in any order) with the current fill, no outline.
REGIONFX_API void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Drawing colour of lines, outlines and text; only the low four bits count.
REGIONFX_API void SetColor(uint32_t color);
/// Outline in the drawing colour, line style and write mode; corners in any
/// order. In XOR mode every pixel of it is flipped once.
REGIONFX_API void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Sets the current position, where OutText and LineTo draw from.
REGIONFX_API void MoveTo(int16_t x, int16_t y);
/// Moves the current position by (dx, dy), wrapping at 16 bits.
REGIONFX_API void MoveRel(int16_t dx, int16_t dy);
/// The current position's column.
REGIONFX_API int16_t GetX();
/// The current position's row.
REGIONFX_API int16_t GetY();
/// Sets one pixel (low four bits of color, or an RGB value); nothing outside the
/// clip.
REGIONFX_API void PutPixel(int16_t x, int16_t y, uint32_t color);
/// The colour at (x, y) of the active page, 0 off the screen: an index 0..15 in
/// a classic mode; in a window the index of a palette colour the pixel shows,
/// else its RGB value.
REGIONFX_API uint32_t GetPixel(int16_t x, int16_t y);

/// Text at the current position in the current text style and justification
/// (the bitmap font, left and top aligned, by default); only set font pixels are
/// drawn. OutText moves the current position right by the text's width when the
/// text runs horizontally and is left aligned; OutTextXY leaves it.
REGIONFX_API void OutText(std::string_view text);
/// Draws text at (x, y) as OutText would; the current position stays.
REGIONFX_API void OutTextXY(int16_t x, int16_t y, std::string_view text);
/// The text's width in the current style: 8 * size per character in the bitmap
/// font. The true width, however long the text or large the scale: never cut to
/// 16 bits, and INT32_MAX for a width beyond it.
REGIONFX_API int32_t TextWidth(std::string_view text);
/// The text's height in the current style: 8 * size in the bitmap font; the true
/// height as TextWidth gives the true width.
REGIONFX_API int32_t TextHeight(std::string_view text);

/// Byte size of the image block of a rectangle: 6 + 4 * ceil(w / 8) * h, or 0 when
/// the rectangle is empty (x2 < x1 or y2 < y1) or the block would need 65,536
/// bytes or more.
/// In a window (RGB pixels) blocks are RGB blocks: see ImageBytes.
REGIONFX_API uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// The block size GetImage needs in the current frame: ImageSize's in a classic
/// mode; in a window 6 + 4 * w * h (an RGB block: the head's third word is 4,
/// then each pixel as red, green, blue and 0), 0 for an empty rectangle.
REGIONFX_API uint32_t ImageBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Copies the rectangle (viewport coordinates) of the active page into block
/// (pixels off the screen read as 0). Writes nothing when block is shorter than
/// ImageBytes or ImageBytes is 0. In a classic mode, advances the virtual clock
/// by the block's transfer time.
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
/// Draws a block with its top-left corner at (x, y) (viewport coordinates) in one
/// of the put modes, on colour indices (in a window: on RGB values, kNotPut
/// inverting the 24 colour bits), clipped like every drawing call. Either kind of
/// block goes into either kind of frame: an indexed block in a window through the
/// palette, an RGB block in a classic mode as the nearest palette colours. Draws
/// nothing when the block is shorter than its own header says. In a classic
/// mode, advances the virtual clock by the block's transfer time.
REGIONFX_API void PutImage(int16_t x, int16_t y, std::span<const uint8_t> block, uint16_t mode);

}  // namespace gfx
