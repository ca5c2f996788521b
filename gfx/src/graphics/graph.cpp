// Graphics mode: start-up, modes and pages, the viewport, the settings, and the
// check that guards every call.
#include "gfx/graph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/attention.h"
#include "console/call_trace.h"
#include "console/screen.h"
#include "gfx/program.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/pixel_words.h"
#include "graphics/presenter.h"
#include "graphics/text_state.h"
#include "graphics/window_table.h"
#include "graphics/wrap16.h"

namespace gfx {
namespace detail {
// Keeps one global settings record that the calls below read and change. InitGraph resolves the
// driver, opens the display and goes through EnterMode, which makes the frame and loads the mode's
// defaults; SetGraphMode reuses that last step. Calls that need graphics pass RequireGraphics
// first, which ends the program when graphics is not set up. Fail leaves an error code in the
// record, and GraphResult hands it back and clears it. CloseGraph copies the shown picture and
// drops the initialised flag, so ClosedPicture can still supply the picture afterwards.
GraphState g_graph_state;
namespace {
// The bytes are owned here; g_closed_view describes their layout, and ClosedPicture points its
// pixels at this copy. Both count only while g_has_closed_picture is true.
std::vector<uint8_t> g_closed_picture;
FrameView g_closed_view;
bool g_has_closed_picture = false;
// Driver numbers InstallUserDriver gave out, 11 on; they run as VGA.
constexpr int16_t kFirstUserDriver = 11;
// Ten numbers from 11 on, so the last one given out is 20.
constexpr int16_t kMaxUserDrivers = 10;
int16_t g_user_drivers = 0;
// Only stored and handed back by SetGraphBufSize; nothing here sizes a buffer by it.
uint16_t g_graph_buf_size = 4096;

// A user driver runs as VGA.
ModeId Resolve(int16_t driver, int16_t mode) {
  // With two drivers installed, 11 and 12 become VGA while 13 passes through unchanged, and
  // InitGraph then refuses it as above 10.
  if (driver >= kFirstUserDriver && driver < kFirstUserDriver + g_user_drivers) {
    driver = kVgaDriver;
  }
  return {driver, mode};
}

// The mode is stored first because ApplyDefaults reads g.mode to find the screen size and aspect.
// The caller must have checked that the mode exists.
void EnterMode(GraphState& g, ModeId id) {
  g.mode = id;
  MakeClassicFrame();
  ApplyDefaults(g);
  MarkFrameChanged();
}
}  // namespace

// Being on the path of nearly all calls, it also gives AttendIfAsked its regular turn while the
// program draws.
void RequireGraphics() {
  if (g_graph_state.initialised) {
    AttendIfAsked();
    return;
  }
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stderr);
  Halt(1);
}

// Intersects the screen with the viewport when clipping is on; otherwise the whole screen is the
// clip. The viewport must already be in g, since only the size is passed in.
void UpdateDrawContext(GraphState& g, int32_t screen_width, int32_t screen_height) {
  DrawContext& c = g.context;
  c.screen_width = screen_width;
  c.screen_height = screen_height;
  const ViewportState& v = g.viewport;
  int32_t x0 = 0, y0 = 0, x1 = screen_width - 1, y1 = screen_height - 1;
  if (v.clip) {
    x0 = std::max(x0, int32_t{v.left});
    y0 = std::max(y0, int32_t{v.top});
    x1 = std::min(x1, int32_t{v.right});
    y1 = std::min(y1, int32_t{v.bottom});
  }
  c.clip_x = x0;
  c.clip_y = y0;
  // Edges are inclusive, hence the + 1: left 100 and right 199 give a width of 100. The max keeps
  // an empty intersection at 0 instead of a negative size.
  c.clip_width = std::max(0, x1 - x0 + 1);
  c.clip_height = std::max(0, y1 - y0 + 1);
}

// Builds a fresh record and carries over only the flag, the pending error code, the mode and the
// user fill pattern. A new field in GraphState is therefore reset here unless it is copied too.
void ApplyDefaults(GraphState& g) {
  const ModeInfo* m = FindMode(g.mode);
  GraphState d;
  d.initialised = g.initialised;
  d.result = g.result;
  d.mode = g.mode;
  d.user_pattern = g.user_pattern;
  // A mode missing from the table falls back to the size of the current frame, so the frame must
  // exist before this call.
  const int32_t w = m != nullptr ? m->width : FrameWidth();
  const int32_t h = m != nullptr ? m->height : FrameHeight();
  // Right and bottom are inclusive: a 640 by 480 mode gives 639 and 479.
  d.viewport = {0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), true};
  if (m != nullptr) d.xasp = m->xasp;
  // Runs on d after its viewport is set, so the context copied into g agrees with the new
  // settings.
  UpdateDrawContext(d, w, h);
  g = d;
  ResetPalette();
}

// On false, picture is left untouched. On true its pixels point into g_closed_picture, so they
// must not be used past the next CloseGraph, which overwrites that storage.
bool ClosedPicture(FrameView* picture) {
  if (!g_has_closed_picture) return false;
  *picture = g_closed_view;
  picture->pixels = g_closed_picture.data();
  return true;
}

// Also forgets the installed user drivers and the buffer size, which InitGraph and CloseGraph
// leave alone.
void ResetGraph() {
  g_graph_state = GraphState{};
  g_has_closed_picture = false;
  g_user_drivers = 0;
  g_graph_buf_size = 4096;
  ForgetWindows();
  ResetTextFonts();
  ResetFrame();
}

bool GraphicsShown() { return Graph().initialised; }
}  // namespace detail

namespace {
// A later failure replaces an earlier code that GraphResult has not yet collected.
void Fail(int16_t code) { detail::g_graph_state.result = code; }

// Colour 0 on an indexed frame (it shows the background), the background
// colour's pixel on an RGB one; screen rectangle, inclusive.
void FillWithBackground(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Needs x1 >= x0 - 1 and y1 >= y0 - 1, because a negative extent would turn into a huge size_t.
  // Callers pass the checked viewport or the full frame.
  const auto width = static_cast<size_t>(x1 - x0 + 1);
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  if (uint32_t* rgb = detail::ActiveRgbPixels()) {
    uint32_t eight[8];
    std::fill_n(eight, 8, detail::RgbPixelOf(detail::g_graph_state.bk_color));
    // Whole rows are one run: the screen clears in one wide fill.
    if (x0 == 0 && width == stride) {
      detail::FillPixels32(rgb + static_cast<size_t>(y0) * stride,
                           stride * static_cast<size_t>(y1 - y0 + 1), eight, 0);
      return;
    }
    for (int32_t y = y0; y <= y1; ++y) {
      detail::FillPixels32(rgb + static_cast<size_t>(y) * stride + static_cast<size_t>(x0), width,
                           eight, 0);
    }
    return;
  }
  // A full-width rectangle has no gaps between its rows, so one memset covers them: 640 wide and
  // 480 high clears 307200 bytes.
  if (x0 == 0 && width == stride) {
    std::memset(detail::PageRow(y0), 0, stride * static_cast<size_t>(y1 - y0 + 1));
    return;
  }
  for (int32_t y = y0; y <= y1; ++y) std::memset(detail::PageRow(y) + x0, 0, width);
}
}  // namespace

// With kDetect the mode passed in is ignored and VGA with kVgaHi is chosen. Otherwise driver and
// mode are checked before the display is opened, so a bad request leaves the display alone.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path) {
  if (detail::Tracing()) detail::TraceCall("InitGraph", {driver, mode});
  detail::GraphState& g = detail::g_graph_state;
  // Also drops the flag of a session already running, so a later guarded call ends the program.
  // The code goes both to GraphResult and into driver; mode keeps the caller's value.
  auto refuse = [&](int16_t code) {
    g.initialised = false;
    g.result = code;
    driver = code;
  };
  detail::ModeId id{detail::kVgaDriver, kVgaHi};
  if (driver != kDetect) {
    id = detail::Resolve(driver, mode);
    if (id.driver < 1 || id.driver > 10) return refuse(kGrInvalidDriver);
    if (detail::MaxModeOf(id.driver) < 0) return refuse(kGrNotDetected);
    if (detail::FindMode(id) == nullptr) return refuse(kGrInvalidMode);
  }
  if (!detail::OpenGraphicsDisplay()) return refuse(kGrNotDetected);
  detail::ForgetWindows();
  // The wipe clears any old error code and must come before the flag is set, since EnterMode
  // carries both over from g.
  g = detail::GraphState{};
  g.initialised = true;
  detail::g_has_closed_picture = false;
  detail::SetFontPath(path);
  detail::EnterMode(g, id);
  // An installed number such as 11 stays in the caller's variable, though the record holds the VGA
  // driver.
  if (driver == kDetect) driver = detail::kVgaDriver;
  mode = id.mode;
}

// Reading clears the code, so a second call in a row returns 0; keep the value if it is needed
// twice.
int16_t GraphResult() {
  int16_t r = detail::g_graph_state.result;
  detail::g_graph_state.result = 0;
  return r;
}

const char* GraphErrorMsg(int16_t code) {
  switch (code) {
    case kGrOk:
      return "No error";
    case kGrNoInitGraph:
      return "(BGI) graphics not installed";
    case kGrNotDetected:
      return "Graphics hardware not detected";
    case kGrFileNotFound:
      return "Device driver file not found";
    case kGrInvalidDriver:
      return "Invalid device driver file";
    case kGrNoLoadMem:
      return "Not enough memory to load driver";
    case kGrNoScanMem:
      return "Out of memory in scan fill";
    case kGrNoFloodMem:
      return "Out of memory in flood fill";
    case kGrFontNotFound:
      return "Font file not found";
    case kGrNoFontMem:
      return "Not enough memory to load font";
    case kGrInvalidMode:
      return "Invalid graphics mode for selected driver";
    case kGrError:
      return "Graphics error";
    case kGrIoError:
      return "Graphics I/O error";
    case kGrInvalidFont:
      return "Invalid font file";
    case kGrInvalidFontNum:
      return "Invalid font number";
    case kGrInvalidVersion:
      return "Invalid version number";
    default:
      return "Unknown error";
  }
}

// Without graphics it returns early, so a second call cannot replace the saved picture.
void CloseGraph() {
  if (detail::Tracing()) detail::TraceCall("CloseGraph", {});
  if (!detail::g_graph_state.initialised) return;
  const detail::FrameView shown = detail::ShownFrame();
  // A copy of the pixels, not just the view, so later changes to the frame do not alter the saved
  // picture.
  detail::g_closed_picture.assign(shown.pixels, shown.pixels + shown.Bytes());
  detail::g_closed_view = shown;
  detail::g_has_closed_picture = true;
  detail::g_graph_state.initialised = false;
  detail::ForgetWindows();
}

// Opens the display to find out, yet starts no graphics. On failure mode is left as it was.
void DetectGraph(int16_t& driver, int16_t& mode) {
  if (!detail::OpenGraphicsDisplay()) {
    driver = kGrNotDetected;
    Fail(kGrNotDetected);
    return;
  }
  driver = detail::kVgaDriver;
  mode = kVgaHi;
}

void GraphDefaults() {
  detail::RequireGraphics();
  detail::ApplyDefaults(detail::g_graph_state);
  detail::MarkFrameChanged();
}

// The driver stays the one in use. An unknown mode is refused before anything changes, so the
// current picture and settings survive.
void SetGraphMode(int16_t mode) {
  detail::RequireGraphics();
  const detail::ModeId id{detail::g_graph_state.mode.driver, mode};
  if (detail::FindMode(id) == nullptr) return Fail(kGrInvalidMode);
  detail::EnterMode(detail::g_graph_state, id);
}

int16_t GetGraphMode() {
  detail::RequireGraphics();
  return detail::g_graph_state.mode.mode;
}

int16_t GetMaxMode() {
  detail::RequireGraphics();
  return detail::MaxModeOf(detail::g_graph_state.mode.driver);
}

// Works without graphics, where kDetect is looked up as it stands. A driver with no modes gives -1
// in lo and a negative hi.
void GetModeRange(int16_t driver, int16_t& lo, int16_t& hi) {
  if (driver == kDetect && detail::g_graph_state.initialised)
    driver = detail::g_graph_state.mode.driver;
  const int16_t max = detail::MaxModeOf(detail::Resolve(driver, 0).driver);
  lo = max < 0 ? int16_t{-1} : int16_t{0};
  hi = max;
}

const char* GetDriverName() {
  detail::RequireGraphics();
  return detail::DriverName(detail::g_graph_state.mode.driver);
}

const char* GetModeName(int16_t mode) {
  detail::RequireGraphics();
  const detail::ModeInfo* m = detail::FindMode({detail::g_graph_state.mode.driver, mode});
  return m != nullptr ? m->name : "";
}

// The initialised flag stays set, so drawing calls still work and SetGraphMode can follow without
// a new InitGraph.
void RestoreCrtMode() {
  detail::RequireGraphics();
  detail::ClearPages();
}

int16_t GetMaxX() {
  detail::RequireGraphics();
  return static_cast<int16_t>(detail::ScreenRect().x1);
}

int16_t GetMaxY() {
  detail::RequireGraphics();
  return static_cast<int16_t>(detail::ScreenRect().y1);
}

int16_t GetMaxColor() {
  detail::RequireGraphics();
  return 15;
}

namespace {
// Pages count from 0: a mode with 2 pages accepts 0 and 1 and refuses 2.
bool PageExists(int16_t page) {
  const detail::ModeInfo* m = detail::FindMode(detail::g_graph_state.mode);
  const int pages = m != nullptr ? m->pages : detail::FramePages();
  return page >= 0 && page < pages;
}
}  // namespace

void SetActivePage(int16_t page) {
  detail::RequireGraphics();
  if (!PageExists(page)) return Fail(kGrError);
  detail::SetActivePage(page);
}

void SetVisualPage(int16_t page) {
  detail::RequireGraphics();
  if (!PageExists(page)) return Fail(kGrError);
  detail::SetVisualPage(page);
}

int16_t GetActivePage() {
  detail::RequireGraphics();
  return static_cast<int16_t>(detail::ActivePageNumber());
}

int16_t GetVisualPage() {
  detail::RequireGraphics();
  return static_cast<int16_t>(detail::VisualPageNumber());
}

// A one-pixel viewport, with left equal to right and top equal to bottom, is accepted. A refused
// one leaves the old viewport and the current position in place.
void SetViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip) {
  detail::RequireGraphics();
  const detail::ClipRect s = detail::ScreenRect();
  if (left < 0 || top < 0 || right > s.x1 || bottom > s.y1 || right < left || bottom < top) {
    return Fail(kGrError);
  }
  detail::g_graph_state.viewport = {left, top, right, bottom, clip};
  // Must follow the assignment above, or the clip would be worked out from the old viewport. The
  // screen's last column and row become sizes, 639 to 640.
  detail::UpdateDrawContext(detail::g_graph_state, s.x1 + 1, s.y1 + 1);
  detail::g_graph_state.cx = 0;
  detail::g_graph_state.cy = 0;
}

Viewport GetViewSettings() {
  detail::RequireGraphics();
  const detail::ViewportState& v = detail::g_graph_state.viewport;
  return {v.left, v.top, v.right, v.bottom, v.clip};
}

// The whole viewport rectangle is cleared even when its clip flag is off.
void ClearViewport() {
  detail::RequireGraphics();
  const detail::ViewportState& v = detail::g_graph_state.viewport;
  FillWithBackground(v.left, v.top, v.right, v.bottom);
  detail::g_graph_state.cx = 0;
  detail::g_graph_state.cy = 0;
  detail::MarkFrameChanged();
}

// Ignores the viewport and its clip but leaves both set; only the current position goes back to
// 0,0.
void ClearDevice() {
  detail::RequireGraphics();
  FillWithBackground(0, 0, detail::FrameWidth() - 1, detail::FrameHeight() - 1);
  detail::g_graph_state.cx = 0;
  detail::g_graph_state.cy = 0;
  detail::MarkFrameChanged();
}

void SetBkColor(uint32_t color) {
  detail::RequireGraphics();
  const uint32_t c = detail::KeptColour(color);
  detail::g_graph_state.bk_color = c;
  // An RGB frame keeps its pixels: the background is what clears and fills use.
  if (detail::RgbFrame()) return;
  // Entry 0 takes over the register of colour c, so pixels already holding 0 change without being
  // redrawn. SetBkColor(4) gives entry 0 what entry 4 holds.
  detail::SetPaletteRegister(0, detail::PaletteRegister(static_cast<int>(c)));
}

uint32_t GetBkColor() {
  detail::RequireGraphics();
  return detail::g_graph_state.bk_color;
}

uint32_t GetColor() {
  detail::RequireGraphics();
  return detail::g_graph_state.color;
}

void GetAspectRatio(uint16_t& xasp, uint16_t& yasp) {
  detail::RequireGraphics();
  xasp = detail::g_graph_state.xasp;
  yasp = detail::g_graph_state.yasp;
}

void SetAspectRatio(uint16_t xasp, uint16_t yasp) {
  detail::RequireGraphics();
  // Either zero refuses the pair as a whole, so both old factors stay.
  if (xasp == 0 || yasp == 0) return Fail(kGrError);
  detail::g_graph_state.xasp = xasp;
  detail::g_graph_state.yasp = yasp;
}

int16_t RegisterBgiDriver(int16_t driver) {
  return driver >= 1 && driver <= 10 ? driver : int16_t{kGrInvalidDriver};
}

// The tenth call returns 20; the eleventh finds the count at 10 and fails. The name is ignored, so
// installing the same one twice uses up two numbers.
int16_t InstallUserDriver(std::string_view /*name*/) {
  if (detail::g_user_drivers >= detail::kMaxUserDrivers) {
    Fail(kGrError);
    return kGrError;
  }
  return static_cast<int16_t>(detail::kFirstUserDriver + detail::g_user_drivers++);
}

uint16_t SetGraphBufSize(uint16_t size) {
  const uint16_t old = detail::g_graph_buf_size;
  detail::g_graph_buf_size = size;
  return old;
}

void SetColor(uint32_t color) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("SetColor", {color});
  detail::g_graph_state.color = detail::KeptColour(color);
}

void SetFillStyle(uint16_t pattern, uint32_t color) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("SetFillStyle", {pattern, color});
  // This also keeps out the user pattern, which is selected through SetFillPattern. On refusal the
  // old pattern and colour both stay.
  if (pattern > kCloseDotFill) return Fail(kGrError);
  detail::g_graph_state.fill_pattern = pattern;
  detail::g_graph_state.fill_color = detail::KeptColour(color);
}

void SetFillPattern(const std::array<uint8_t, 8>& pattern, uint32_t color) {
  detail::RequireGraphics();
  detail::g_graph_state.user_pattern = pattern;
  detail::g_graph_state.fill_pattern = kUserFill;
  detail::g_graph_state.fill_color = detail::KeptColour(color);
}

// Returns the last user pattern even while a standard fill is selected; it starts as eight 0xFF
// bytes.
std::array<uint8_t, 8> GetFillPattern() {
  detail::RequireGraphics();
  return detail::g_graph_state.user_pattern;
}

FillSettings GetFillSettings() {
  detail::RequireGraphics();
  return {detail::g_graph_state.fill_pattern, detail::g_graph_state.fill_color};
}

// The position is not checked against the screen or viewport, so it may lie outside them.
void MoveTo(int16_t x, int16_t y) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("MoveTo", {x, y});
  detail::g_graph_state.cx = x;
  detail::g_graph_state.cy = y;
}

// The sum is formed in 32 bits, so it cannot overflow before Wrap16 brings it back to int16_t:
// 32767 + 1 reaches it as 32768.
void MoveRel(int16_t dx, int16_t dy) {
  detail::RequireGraphics();
  detail::g_graph_state.cx = detail::Wrap16(int32_t{detail::g_graph_state.cx} + dx);
  detail::g_graph_state.cy = detail::Wrap16(int32_t{detail::g_graph_state.cy} + dy);
}

int16_t GetX() {
  detail::RequireGraphics();
  return detail::g_graph_state.cx;
}

int16_t GetY() {
  detail::RequireGraphics();
  return detail::g_graph_state.cy;
}

}  // namespace gfx
