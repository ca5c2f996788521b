/// @file
/// Lines, arcs, polygons and fills, BGI-style. Coordinates are relative to the
/// viewport; everything clips as graph.h says. Lines, rectangles and polygon
/// outlines use the line style and the write mode; arcs, circles and ellipses use
/// only the line thickness and always copy.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <span>

namespace gfx {

/// Line styles.
enum LineStyle : uint16_t {
  kSolidLine = 0,
  kDottedLine = 1,
  kCenterLine = 2,
  kDashedLine = 3,
  kUserBitLine = 4,  ///< the pattern given to SetLineStyle
};
inline constexpr uint16_t kNormWidth = 1;   ///< one pixel wide
inline constexpr uint16_t kThickWidth = 3;  ///< three pixels wide

inline constexpr uint16_t kCopyMode = 0;  ///< SetWriteMode: lines set their pixels
inline constexpr uint16_t kXorMode = 1;   ///< SetWriteMode: lines flip their pixels

/// A style above 4 or a thickness other than 1 and 3 sets kGrError and changes
/// nothing. pattern counts only for kUserBitLine: its 16 bits, bit 15 first,
/// repeat along every line from its first pixel.
REGIONFX_API void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
/// The current line settings.
struct LineSettings {
  uint16_t style = kSolidLine;      ///< LineStyle
  uint16_t pattern = 0xFFFF;        ///< the 16 bits drawn, bit 15 first
  uint16_t thickness = kNormWidth;  ///< 1 or 3
};
REGIONFX_API LineSettings GetLineSettings();  ///< the current line settings
/// kCopyMode or kXorMode (only the lowest bit counts): XOR flips the indices the
/// line covers, so drawing it twice restores the picture.
REGIONFX_API void SetWriteMode(uint16_t mode);

/// A vertex of DrawPoly and FillPoly.
struct Point {
  int16_t x;  ///< column
  int16_t y;  ///< row
};

/// The line from (x1, y1) to (x2, y2), both ends included, 8-connected and the
/// same pixels whichever end it starts from.
REGIONFX_API void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// A line from the current position to (x, y), which becomes the position.
REGIONFX_API void LineTo(int16_t x, int16_t y);
/// A line from the current position by (dx, dy), wrapping at 16 bits.
REGIONFX_API void LineRel(int16_t dx, int16_t dy);
/// Lines from each point to the next; to close a polygon repeat the first point
/// last. In XOR mode every pixel is flipped once.
REGIONFX_API void DrawPoly(std::span<const Point> points);
/// Fills the polygon (closed from the last point to the first) with the current
/// fill by the even-odd rule, concave and self-crossing outlines included, then
/// draws its outline as DrawPoly does.
REGIONFX_API void FillPoly(std::span<const Point> points);
/// Bar, its outline, and when depth > 0 a depth drawn up and to the right (depth
/// columns, depth * xasp / yasp rows but at most 32767), its top only when top
/// is set.
REGIONFX_API void Bar3D(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
                        bool top_flag);

/// A circle of radius r, r * xasp / yasp rows high.
REGIONFX_API void Circle(int16_t x, int16_t y, uint16_t radius);
/// Part of that circle, counter-clockwise from start to end degrees (0 at three
/// o'clock); end <= start goes on through 360.
REGIONFX_API void Arc(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius);
/// Part of an ellipse with radii xr, yr (no aspect correction).
REGIONFX_API void Ellipse(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr,
                          uint16_t yr);
/// A filled ellipse: the current fill inside, the outline in the drawing colour.
REGIONFX_API void FillEllipse(int16_t x, int16_t y, uint16_t xr, uint16_t yr);
/// A filled wedge of the aspect-corrected circle, outlined.
REGIONFX_API void PieSlice(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius);
/// A filled wedge of the ellipse, outlined.
REGIONFX_API void Sector(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t xr,
                         uint16_t yr);
/// The centre and the drawn end points of the last Arc, Ellipse, PieSlice or
/// Sector, in viewport coordinates.
struct ArcCoords {
  int16_t x = 0;       ///< centre column
  int16_t y = 0;       ///< centre row
  int16_t xstart = 0;  ///< column of the pixel drawn at the start angle
  int16_t ystart = 0;  ///< its row
  int16_t xend = 0;    ///< column of the pixel drawn at the end angle
  int16_t yend = 0;    ///< its row
};
REGIONFX_API ArcCoords GetArcCoords();  ///< the last arc's centre and ends

/// Fills the region around (x, y) bounded by pixels of colour border (and the
/// clip) with the current fill; 4-connected, so a diagonal line holds. Nothing
/// when (x, y) is outside the clip or has the border colour.
REGIONFX_API void FloodFill(int16_t x, int16_t y, uint32_t border);

}  // namespace gfx
