// Graphics mode: start-up, defaults and the check that guards every call.
#include "gfx/graph.h"

#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "graphics/framebuffer.h"
#include "gfx/program.h"
#include "graphics/graph_state.h"
#include "program/trace.h"

namespace gfx {
namespace detail {
namespace {
GraphState g_state;
Pixels g_closed_picture{};
bool g_has_closed_picture = false;
}  // namespace

GraphState& Graph() { return g_state; }

void RequireGraphics() {
  if (g_state.initialised) return;
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stderr);
  Halt(1);
}

bool ClosedPicture(const uint8_t** pixels) {
  if (!g_has_closed_picture) return false;
  *pixels = g_closed_picture.data();
  return true;
}

void ResetGraph() {
  g_state = GraphState{};
  g_has_closed_picture = false;
  Frame().fill(0);
  MarkFrameChanged();
}
}  // namespace detail

// Driver number reported for our one adapter, VGA as BGI numbers it.
constexpr int16_t kVgaDriver = 9;
constexpr int16_t kGrNotDetected = -2;

void InitGraph(int16_t& driver, int16_t& mode, std::string_view /*path*/) {
  if (detail::Tracing()) detail::TraceCall("InitGraph", {driver, mode});
  detail::GraphState& g = detail::g_state;
  if (!detail::OpenGraphicsDisplay()) {
    g.initialised = false;
    g.result = kGrNotDetected;
    driver = kGrNotDetected;
    return;
  }
  g = detail::GraphState{};
  g.initialised = true;
  detail::g_has_closed_picture = false;
  detail::Frame().fill(0);
  detail::MarkFrameChanged();
  driver = kVgaDriver;
  mode = 0;
}

int16_t GraphResult() {
  int16_t r = detail::g_state.result;
  detail::g_state.result = 0;
  return r;
}

void CloseGraph() {
  if (detail::Tracing()) detail::TraceCall("CloseGraph", {});
  if (!detail::g_state.initialised) return;
  detail::g_closed_picture = detail::Frame();
  detail::g_has_closed_picture = true;
  detail::g_state.initialised = false;
}

int16_t GetMaxX() {
  detail::RequireGraphics();
  return kScreenWidth - 1;
}

int16_t GetMaxY() {
  detail::RequireGraphics();
  return kScreenHeight - 1;
}

void SetColor(uint16_t color) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("SetColor", {color});
  detail::g_state.color = static_cast<uint8_t>(color & 0x0F);
}

void SetFillStyle(uint16_t pattern, uint16_t color) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("SetFillStyle", {pattern, color});
  if (pattern > kCloseDotFill) {
    detail::g_state.result = -11;  // grError
    return;
  }
  detail::g_state.fill_pattern = pattern;
  detail::g_state.fill_color = static_cast<uint8_t>(color & 0x0F);
}

void MoveTo(int16_t x, int16_t y) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("MoveTo", {x, y});
  detail::g_state.cx = x;
  detail::g_state.cy = y;
}

int16_t GetX() {
  detail::RequireGraphics();
  return detail::g_state.cx;
}

int16_t GetY() {
  detail::RequireGraphics();
  return detail::g_state.cy;
}

}  // namespace gfx
