/*
 * Holds the current frame as one block of equal-sized pages, and the palette as two tables: index
 * to colour register, and register to 6-bit levels. Drawing and displays read values derived from
 * these: page pointers, colours and ready-made pixels. Code that replaces the store or a page
 * number therefore calls PointAtPages afterwards, and code that alters a register calls Recompute.
 * Changes to what is shown also bump the generation counter. Exchanging frames leaves the palette
 * alone, so all frames share it.
 */
#include "graphics/framebuffer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <vector>

#include "graphics/colour_values.h"
#include "graphics/palette_pixels.h"

namespace gfx::detail {

ActiveFrame g_active_frame;
uint64_t g_frame_generation = 0;

namespace {
constexpr int kClassicWidth = 640;
constexpr int kClassicHeight = 480;

// The size is set but the store is empty, which is how MakeClassicFrame can tell that it must
// still allocate.
FrameStore g_frame{kClassicWidth, kClassicHeight, PixelKind::kIndexed, {}, kMaxPages, 0};
uint8_t* g_active_bytes = nullptr;
uint8_t* g_visual_bytes = nullptr;
int g_active = 0;
int g_visual = 0;

uint8_t* PageStart(int n) {
  if (g_frame.store.empty()) return nullptr;
  return reinterpret_cast<uint8_t*>(g_frame.store.data()) +
         static_cast<size_t>(n) * g_frame.page_bytes;
}

// Needed after any change to the store or to either page number, or the cached pointers would go
// on naming the old page or freed memory.
void PointAtPages() {
  g_active_bytes = PageStart(g_active);
  g_visual_bytes = PageStart(g_visual);
  const bool rgb = g_frame.kind == PixelKind::kRgb;
  g_active_frame = {rgb ? nullptr : g_active_bytes,
                    rgb ? reinterpret_cast<uint32_t*>(g_active_bytes) : nullptr,
                    g_frame.width,
                    g_frame.height,
                    g_frame.pages,
                    g_frame.kind};
}

struct Rgb6 {
  uint8_t r, g, b;
};

// The palette registers of the standard palette: brown is colour value 20 and
// the bright colours are 56..63, as on the hardware.
constexpr std::array<uint8_t, 16> kDefaultRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                       56, 57, 58, 59, 60, 61, 62, 63};

// EGA colour value bits: 0 blue, 1 green, 2 red at 2/3; 3 blue, 4 green, 5 red at 1/3.
constexpr Rgb6 EgaColour(int v) {
  // Two bits give a level of 0, 21, 42 or 63. Colour value 20 has bits 2 and 4 set: red 42, green
  // 21, blue 0.
  auto level = [v](int high, int low) {
    return static_cast<uint8_t>(((v >> high) & 1) * 42 + ((v >> low) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// Repeating the top two bits at the bottom stretches 0..63 over 0..255: 63 gives 252 | 3 = 255,
// and 42 gives 168 | 2 = 170.
constexpr uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

std::array<uint8_t, 16> g_registers = kDefaultRegisters;
std::array<Rgb6, kColourRegisters> g_colours = [] {
  std::array<Rgb6, kColourRegisters> c{};
  for (int i = 0; i < kColourRegisters; ++i) c[static_cast<std::size_t>(i)] = EgaColour(i);
  return c;
}();

Rgb ShownColour(std::size_t index) {
  const Rgb6& c = g_colours[g_registers[index]];
  return {Expand6(c.r), Expand6(c.g), Expand6(c.b)};
}

RgbPalette Shown() {
  RgbPalette p{};
  for (std::size_t i = 0; i < 16; ++i) p[i] = ShownColour(i);
  return p;
}

PalettePixels PixelsOf(const RgbPalette& palette) {
  PalettePixels p{};
  for (std::size_t i = 0; i < 16; ++i) p.pixel[i] = PixelOf(palette[i]);
  return p;
}

// Computed from g_registers and g_colours during start-up, in order of definition, so it must stay
// below both, and g_palette_pixels below it.
RgbPalette g_palette = Shown();
}  // namespace

PalettePixels g_palette_pixels = PixelsOf(g_palette);

namespace {
// Entry i of the palette again, as both colour and pixel: a palette call
// changes one entry, or the few that name one colour register.
void Recompute(std::size_t i) {
  g_palette[i] = ShownColour(i);
  g_palette_pixels.pixel[i] = PixelOf(g_palette[i]);
}
}  // namespace

bool MakeFrame(int width, int height, int pages, PixelKind kind) {
  if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide || pages < 1 ||
      pages > kMaxPages) {
    return false;
  }
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                       (kind == PixelKind::kRgb ? 4U : 1U);
  // Rounded up to whole 8-byte words so that every page starts aligned: a 3 x 3 indexed page of 9
  // bytes takes 2 words, so page_bytes is 16.
  const size_t words = (bytes + 7) / 8;
  FrameStore next{width, height, kind, {}, pages, words * 8};
  try {
    // Filled before g_frame is touched, so a failed allocation leaves the old frame and its
    // pointers intact.
    next.store.assign(words * static_cast<size_t>(pages), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  g_frame = std::move(next);
  g_active = 0;
  g_visual = 0;
  PointAtPages();
  ++g_frame_generation;
  return true;
}

void MakeClassicFrame() {
  if (g_frame.width == kClassicWidth && g_frame.height == kClassicHeight &&
      g_frame.kind == PixelKind::kIndexed && g_frame.pages == kMaxPages && !g_frame.store.empty()) {
    ClearPages();
    return;
  }
  MakeFrame(kClassicWidth, kClassicHeight, kMaxPages, PixelKind::kIndexed);
}

void ExchangeFrame(SavedFrame& other) {
  std::swap(g_frame, other.frame);
  std::swap(g_active, other.active);
  std::swap(g_visual, other.visual);
  PointAtPages();
  ++g_frame_generation;
}

uint8_t* PageBytes(int n) { return PageStart(n); }

// The generation stays the same because the page shown does not change. The number is not checked
// here, so callers keep it within the frame's pages.
void SetActivePage(int n) {
  g_active = n;
  PointAtPages();
}
void SetVisualPage(int n) {
  g_visual = n;
  PointAtPages();
  ++g_frame_generation;
}
int ActivePageNumber() { return g_active; }
int VisualPageNumber() { return g_visual; }

void ClearPages() {
  std::fill(g_frame.store.begin(), g_frame.store.end(), 0);
  g_active = 0;
  g_visual = 0;
  PointAtPages();
  ++g_frame_generation;
}

FrameView ShownFrame() { return {g_frame.width, g_frame.height, g_frame.kind, g_visual_bytes}; }

uint64_t FrameGeneration() { return g_frame_generation; }

const RgbPalette& Palette() { return g_palette; }

const RgbPalette& DefaultPalette() {
  // Worked out once from the constants, not the live registers, so palette changes never reach it.
  static const RgbPalette kPalette = [] {
    RgbPalette p{};
    for (std::size_t i = 0; i < 16; ++i) {
      Rgb6 c = EgaColour(kDefaultRegisters[i]);
      p[i] = {Expand6(c.r), Expand6(c.g), Expand6(c.b)};
    }
    return p;
  }();
  return kPalette;
}

uint8_t PaletteRegister(int index) { return g_registers[static_cast<std::size_t>(index & 15)]; }

void SetPaletteRegister(int index, uint8_t colour) {
  const auto i = static_cast<std::size_t>(index & 15);
  g_registers[i] = static_cast<uint8_t>(colour & 63);
  Recompute(i);
  ++g_frame_generation;
}

void SetColourRegister(int colour, uint8_t red6, uint8_t green6, uint8_t blue6) {
  g_colours[static_cast<std::size_t>(colour & 63)] = {static_cast<uint8_t>(red6 & 63),
                                                      static_cast<uint8_t>(green6 & 63),
                                                      static_cast<uint8_t>(blue6 & 63)};
  // Several indices may name the same register, so the search does not stop at the first match.
  for (std::size_t i = 0; i < 16; ++i) {
    if (g_registers[i] == (colour & 63)) Recompute(i);
  }
  ++g_frame_generation;
}

void ResetPalette() {
  g_registers = kDefaultRegisters;
  for (int i = 0; i < kColourRegisters; ++i) g_colours[static_cast<std::size_t>(i)] = EgaColour(i);
  // Runs only after both tables are restored, since each entry is looked up through the two of
  // them.
  for (std::size_t i = 0; i < 16; ++i) Recompute(i);
  ++g_frame_generation;
}

void ResetFrame() {
  MakeClassicFrame();
  ResetPalette();
}

namespace {
// Drawing may begin before any mode is set (tests, the console): the classic
// frame is there from the start.
const bool g_frame_made = (MakeClassicFrame(), true);
}  // namespace

}  // namespace gfx::detail
