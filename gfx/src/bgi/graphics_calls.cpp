// The classic graphics calls: each starts the platform if nothing has, turns
// C's ints into the C++ API's 16-bit values (wrapping as the 16-bit originals
// did) and makes the one C++ call.
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "gfx/graph.h"
#include "gfx/palette.h"
#include "gfx/program.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "graphics.h"

namespace {
// The step through uint16_t keeps the low 16 bits and the cast to int16_t then reads them as
// signed: 40000 becomes -25536 and 65536 becomes 0.
int16_t W(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// The same 16 bits read as unsigned: -1 becomes 65535, which is why radii pass through Radius
// first.
uint16_t U(int v) { return static_cast<uint16_t>(v); }
// A colour value: an index (its low bits count) or an RGB value from COLOR.
uint32_t Colour(int v) { return static_cast<uint32_t>(v); }
// A negative radius counts as 0; without this, U would turn -1 into a radius of 65535. Callers
// wrap the result in U, which undoes the sign W may give: 40000 becomes -25536 here and 40000
// again there. From 65536 on the value wraps, starting again at 0.
int16_t Radius(int v) { return v < 0 ? int16_t{0} : W(v); }

// Turns C's flat list x0, y0, x1, y1 into points, so xy must hold 2 * n ints: n = 3 reads xy[0] to
// xy[5]. A null list or a count below 1 gives no points.
std::vector<gfx::Point> Points(int n, const int* xy) {
  std::vector<gfx::Point> p;
  if (n <= 0 || xy == nullptr) return p;
  p.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) p.push_back({W(xy[2 * i]), W(xy[2 * i + 1])});
  return p;
}

// The block's size as its own head says, for a pointer that comes without one:
// an RGB block (third word 4) holds 4 bytes a pixel.
size_t BlockLength(const void* bitmap) {
  // The head is read byte by byte, low byte first, so the block needs no alignment and the byte
  // order of the machine does not matter. Its first six bytes must be readable.
  const auto* b = static_cast<const uint8_t*>(bitmap);
  // The first two words hold width and height less one, so a block 10 wide and 5 high starts with
  // 9 and 4.
  const uint32_t w = (b[0] | (b[1] << 8)) + 1u, h = (b[2] | (b[3] << 8)) + 1u;
  // For 10 x 5 pixels this is 6 + 4 * 10 * 5 = 206 bytes. The cast comes before the products so
  // that they are worked out in size_t, not in 32 bits.
  if ((b[4] | (b[5] << 8)) == 4) return 6 + 4 * static_cast<size_t>(w) * h;
  // Otherwise a row takes four runs of one bit a pixel, each rounded up to whole bytes: 10 pixels
  // need (10 + 7) / 8 = 2 bytes a run, so 10 x 5 pixels take 6 + 4 * 2 * 5 = 46 bytes.
  return 6 + 4 * static_cast<size_t>((w + 7) / 8) * h;
}

// Drops const only because the C signatures return char*. The characters do not become writable by
// it, and the caller must not free them.
char* Text(const char* s) { return const_cast<char*>(s); }

// StartPlatform does nothing once it has run, so the pixel calls, which sit
// in programs' inner loops, skip the call from then on.
bool g_started = false;

// Used by putpixel and getpixel. The flag belongs to this pair: a start made through another call
// leaves it false, and the first pixel call then makes one more StartPlatform call, which does
// nothing.
void StartOnce() {
  if (g_started) [[likely]]
    return;
  gfx::StartPlatform();
  g_started = true;
}
}  // namespace

extern "C" {

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  gfx::StartPlatform();
  // Driver and mode travel both ways: the C++ call works on 16-bit locals, whose values are copied
  // back afterwards. A null pointer counts as 0 on the way in and is skipped on the way out.
  int16_t driver = graphdriver != nullptr ? W(*graphdriver) : int16_t{0};
  int16_t mode = graphmode != nullptr ? W(*graphmode) : int16_t{0};
  gfx::InitGraph(driver, mode, pathtodriver != nullptr ? pathtodriver : "");
  // Copied back whatever the outcome; success is not checked here, so the caller has to ask
  // graphresult.
  if (graphdriver != nullptr) *graphdriver = driver;
  if (graphmode != nullptr) *graphmode = mode;
}

void closegraph(void) {
  gfx::StartPlatform();
  gfx::CloseGraph();
}

void detectgraph(int* graphdriver, int* graphmode) {
  gfx::StartPlatform();
  // Output only: unlike initgraph, the values the caller's variables hold are not read.
  int16_t driver = 0, mode = 0;
  gfx::DetectGraph(driver, mode);
  if (graphdriver != nullptr) *graphdriver = driver;
  if (graphmode != nullptr) *graphmode = mode;
}

void graphdefaults(void) {
  gfx::StartPlatform();
  gfx::GraphDefaults();
}

int graphresult(void) {
  gfx::StartPlatform();
  return gfx::GraphResult();
}

// Unlike the other calls here, this one does not start the platform itself.
char* grapherrormsg(int errorcode) { return Text(gfx::GraphErrorMsg(W(errorcode))); }

char* getdrivername(void) {
  gfx::StartPlatform();
  return Text(gfx::GetDriverName());
}

char* getmodename(int mode_number) {
  gfx::StartPlatform();
  return Text(gfx::GetModeName(W(mode_number)));
}

int getgraphmode(void) {
  gfx::StartPlatform();
  return gfx::GetGraphMode();
}

void setgraphmode(int mode) {
  gfx::StartPlatform();
  gfx::SetGraphMode(W(mode));
}

int getmaxmode(void) {
  gfx::StartPlatform();
  return gfx::GetMaxMode();
}

void getmoderange(int graphdriver, int* lomode, int* himode) {
  gfx::StartPlatform();
  int16_t lo = 0, hi = 0;
  gfx::GetModeRange(W(graphdriver), lo, hi);
  if (lomode != nullptr) *lomode = lo;
  if (himode != nullptr) *himode = hi;
}

void restorecrtmode(void) {
  gfx::StartPlatform();
  gfx::RestoreCrtMode();
}

int getmaxx(void) {
  gfx::StartPlatform();
  return gfx::GetMaxX();
}

int getmaxy(void) {
  gfx::StartPlatform();
  return gfx::GetMaxY();
}

int getmaxcolor(void) {
  gfx::StartPlatform();
  return gfx::GetMaxColor();
}

void setactivepage(int page) {
  gfx::StartPlatform();
  gfx::SetActivePage(W(page));
}

void setvisualpage(int page) {
  gfx::StartPlatform();
  gfx::SetVisualPage(W(page));
}

int getactivepage(void) {
  gfx::StartPlatform();
  return gfx::GetActivePage();
}

int getvisualpage(void) {
  gfx::StartPlatform();
  return gfx::GetVisualPage();
}

int getx(void) {
  gfx::StartPlatform();
  return gfx::GetX();
}

int gety(void) {
  gfx::StartPlatform();
  return gfx::GetY();
}

void moveto(int x, int y) {
  gfx::StartPlatform();
  gfx::MoveTo(W(x), W(y));
}

void moverel(int dx, int dy) {
  gfx::StartPlatform();
  gfx::MoveRel(W(dx), W(dy));
}

void line(int x1, int y1, int x2, int y2) {
  gfx::StartPlatform();
  gfx::Line(W(x1), W(y1), W(x2), W(y2));
}

void lineto(int x, int y) {
  gfx::StartPlatform();
  gfx::LineTo(W(x), W(y));
}

void linerel(int dx, int dy) {
  gfx::StartPlatform();
  gfx::LineRel(W(dx), W(dy));
}

void rectangle(int left, int top, int right, int bottom) {
  gfx::StartPlatform();
  gfx::Rectangle(W(left), W(top), W(right), W(bottom));
}

void drawpoly(int numpoints, const int* polypoints) {
  gfx::StartPlatform();
  // The temporary vector lives until the end of the full expression, so the span DrawPoly gets
  // stays valid for the whole call. The outline is not closed here: a triangle needs four points,
  // the first one repeated.
  gfx::DrawPoly(Points(numpoints, polypoints));
}

void fillpoly(int numpoints, const int* polypoints) {
  gfx::StartPlatform();
  // FillPoly closes the outline itself, so three points are enough for a triangle.
  gfx::FillPoly(Points(numpoints, polypoints));
}

void bar(int left, int top, int right, int bottom) {
  gfx::StartPlatform();
  gfx::Bar(W(left), W(top), W(right), W(bottom));
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
  gfx::StartPlatform();
  // Any nonzero topflag draws the top. A depth of 40000 wraps to -25536 and so draws no depth at
  // all.
  gfx::Bar3D(W(left), W(top), W(right), W(bottom), W(depth), topflag != 0);
}

void circle(int x, int y, int radius) {
  gfx::StartPlatform();
  gfx::Circle(W(x), W(y), U(Radius(radius)));
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  gfx::StartPlatform();
  gfx::Arc(W(x), W(y), W(stangle), W(endangle), U(Radius(radius)));
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  gfx::StartPlatform();
  // Each radius is held at 0 separately, so one negative radius leaves the other as given.
  gfx::Ellipse(W(x), W(y), W(stangle), W(endangle), U(Radius(xradius)), U(Radius(yradius)));
}

void fillellipse(int x, int y, int xradius, int yradius) {
  gfx::StartPlatform();
  gfx::FillEllipse(W(x), W(y), U(Radius(xradius)), U(Radius(yradius)));
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  gfx::StartPlatform();
  gfx::PieSlice(W(x), W(y), W(stangle), W(endangle), U(Radius(radius)));
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  gfx::StartPlatform();
  gfx::Sector(W(x), W(y), W(stangle), W(endangle), U(Radius(xradius)), U(Radius(yradius)));
}

void getarccoords(struct arccoordstype* arccoords) {
  gfx::StartPlatform();
  const gfx::ArcCoords c = gfx::GetArcCoords();
  // The braced list fills the C struct by position, so its order must follow the field order of
  // arccoordstype.
  if (arccoords != nullptr) *arccoords = {c.x, c.y, c.xstart, c.ystart, c.xend, c.yend};
}

void getaspectratio(int* xasp, int* yasp) {
  gfx::StartPlatform();
  uint16_t x = 0, y = 0;
  gfx::GetAspectRatio(x, y);
  if (xasp != nullptr) *xasp = x;
  if (yasp != nullptr) *yasp = y;
}

void setaspectratio(int xasp, int yasp) {
  gfx::StartPlatform();
  gfx::SetAspectRatio(U(xasp), U(yasp));
}

void putpixel(int x, int y, int color) {
  StartOnce();
  // The colour is not cut to 16 bits like the coordinates: an RGB value keeps its blue level and
  // its RGB mark above bit 15.
  gfx::PutPixel(W(x), W(y), Colour(color));
}

unsigned getpixel(int x, int y) {
  StartOnce();
  return gfx::GetPixel(W(x), W(y));
}

void floodfill(int x, int y, int border) {
  gfx::StartPlatform();
  gfx::FloodFill(W(x), W(y), Colour(border));
}

void setcolor(int color) {
  gfx::StartPlatform();
  gfx::SetColor(Colour(color));
}

int getcolor(void) {
  gfx::StartPlatform();
  // The largest RGB value, 0x03FFFFFF, fits a 32-bit int, so the result does not turn negative.
  return static_cast<int>(gfx::GetColor());
}

void setbkcolor(int color) {
  gfx::StartPlatform();
  gfx::SetBkColor(Colour(color));
}

int getbkcolor(void) {
  gfx::StartPlatform();
  return static_cast<int>(gfx::GetBkColor());
}

void setfillstyle(int pattern, int color) {
  gfx::StartPlatform();
  gfx::SetFillStyle(U(pattern), Colour(color));
}

void setfillpattern(const char* upattern, int color) {
  gfx::StartPlatform();
  // Exactly eight bytes are read, one a row; a zero byte is an empty row and ends nothing. A null
  // pattern passes eight zero rows.
  std::array<uint8_t, 8> rows{};
  if (upattern != nullptr) std::memcpy(rows.data(), upattern, rows.size());
  gfx::SetFillPattern(rows, Colour(color));
}

void getfillpattern(char* pattern) {
  gfx::StartPlatform();
  const std::array<uint8_t, 8> rows = gfx::GetFillPattern();
  // Writes eight bytes with no terminator, so the caller's array needs room for eight and is not a
  // C string.
  if (pattern != nullptr) std::memcpy(pattern, rows.data(), rows.size());
}

void getfillsettings(struct fillsettingstype* fillinfo) {
  gfx::StartPlatform();
  const gfx::FillSettings f = gfx::GetFillSettings();
  // The colour needs its cast because a braced list refuses narrowing conversions.
  if (fillinfo != nullptr) *fillinfo = {f.pattern, static_cast<int>(f.color)};
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  gfx::StartPlatform();
  // Wrapped values still meet SetLineStyle's checks: a style of -1 arrives as 65535, above 4, and
  // is refused with kGrError.
  gfx::SetLineStyle(U(linestyle), static_cast<uint16_t>(upattern), U(thickness));
}

void getlinesettings(struct linesettingstype* lineinfo) {
  gfx::StartPlatform();
  const gfx::LineSettings l = gfx::GetLineSettings();
  if (lineinfo != nullptr) *lineinfo = {l.style, l.pattern, l.thickness};
}

void setwritemode(int mode) {
  gfx::StartPlatform();
  gfx::SetWriteMode(U(mode));
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  gfx::StartPlatform();
  gfx::SetViewport(W(left), W(top), W(right), W(bottom), clip != 0);
}

void getviewsettings(struct viewporttype* viewport) {
  gfx::StartPlatform();
  const gfx::Viewport v = gfx::GetViewSettings();
  if (viewport != nullptr) *viewport = {v.left, v.top, v.right, v.bottom, v.clip ? 1 : 0};
}

void clearviewport(void) {
  gfx::StartPlatform();
  gfx::ClearViewport();
}

void cleardevice(void) {
  gfx::StartPlatform();
  gfx::ClearDevice();
}

unsigned imagesize(int left, int top, int right, int bottom) {
  gfx::StartPlatform();
  return gfx::ImageBytes(W(left), W(top), W(right), W(bottom));
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  gfx::StartPlatform();
  // C passes no buffer length, so it is worked out from the rectangle by the same call imagesize
  // makes. The caller's buffer must hold at least that many bytes.
  const uint32_t size = gfx::ImageBytes(W(left), W(top), W(right), W(bottom));
  if (bitmap == nullptr || size == 0) return;
  gfx::GetImage(W(left), W(top), W(right), W(bottom),
                std::span<uint8_t>(static_cast<uint8_t*>(bitmap), size));
}

void putimage(int left, int top, const void* bitmap, int op) {
  gfx::StartPlatform();
  // This test has to come before BlockLength, which reads the head through the pointer.
  if (bitmap == nullptr) return;
  gfx::PutImage(W(left), W(top),
                std::span<const uint8_t>(static_cast<const uint8_t*>(bitmap), BlockLength(bitmap)),
                U(op));
}

void getpalette(struct palettetype* palette) {
  gfx::StartPlatform();
  const gfx::PaletteRegisters p = gfx::GetPalette();
  if (palette == nullptr) return;
  palette->size = p.size;
  // The element count serves as the byte count, so both arrays must keep one-byte elements, and
  // palettetype's must be at least as long.
  std::memcpy(palette->colors, p.colors.data(), p.colors.size());
}

struct palettetype* getdefaultpalette(void) {
  gfx::StartPlatform();
  // One static struct serves every call: it is refilled each time, so changes a caller makes to it
  // last only until the next call, and it must not be freed.
  static palettetype standard;
  const gfx::PaletteRegisters p = gfx::GetDefaultPalette();
  standard.size = p.size;
  std::memcpy(standard.colors, p.colors.data(), p.colors.size());
  return &standard;
}

int getpalettesize(void) {
  gfx::StartPlatform();
  return gfx::GetPaletteSize();
}

void setpalette(int colornum, int color) {
  gfx::StartPlatform();
  gfx::SetPalette(U(colornum), W(color));
}

void setallpalette(const struct palettetype* palette) {
  gfx::StartPlatform();
  if (palette == nullptr) return;
  gfx::PaletteRegisters p;
  // The caller's size field is not read: the whole colour array is copied, so every entry must be
  // filled in.
  std::memcpy(p.colors.data(), palette->colors, p.colors.size());
  gfx::SetAllPalette(p);
}

void setrgbpalette(int colornum, int red, int green, int blue) {
  gfx::StartPlatform();
  // Levels are wrapped to 16 bits but not limited to 0..255 here: 300 is handed on as 300.
  gfx::SetRgbPalette(W(colornum), W(red), W(green), W(blue));
}

void outtext(const char* textstring) {
  gfx::StartPlatform();
  gfx::OutText(textstring != nullptr ? textstring : "");
}

void outtextxy(int x, int y, const char* textstring) {
  gfx::StartPlatform();
  gfx::OutTextXY(W(x), W(y), textstring != nullptr ? textstring : "");
}

void settextstyle(int font, int direction, int charsize) {
  gfx::StartPlatform();
  gfx::SetTextStyle(W(font), W(direction), W(charsize));
}

void settextjustify(int horiz, int vert) {
  gfx::StartPlatform();
  gfx::SetTextJustify(W(horiz), W(vert));
}

void setusercharsize(int multx, int divx, int multy, int divy) {
  gfx::StartPlatform();
  // A factor of 65536 wraps to 0, which SetUserCharSize refuses with kGrError.
  gfx::SetUserCharSize(W(multx), W(divx), W(multy), W(divy));
}

int textwidth(const char* textstring) {
  gfx::StartPlatform();
  return gfx::TextWidth(textstring != nullptr ? textstring : "");
}

int textheight(const char* textstring) {
  gfx::StartPlatform();
  return gfx::TextHeight(textstring != nullptr ? textstring : "");
}

void gettextsettings(struct textsettingstype* texttypeinfo) {
  gfx::StartPlatform();
  const gfx::TextSettings t = gfx::GetTextSettings();
  if (texttypeinfo != nullptr) *texttypeinfo = {t.font, t.direction, t.charsize, t.horiz, t.vert};
}

int installuserfont(const char* name) {
  gfx::StartPlatform();
  // A string_view must not be built from a null pointer, so a null name becomes an empty one. The
  // result is the new font's number or the code of the refusal.
  return gfx::InstallUserFont(name != nullptr ? name : "");
}

}  // extern "C"
