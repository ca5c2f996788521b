#include "graphics/framebuffer.h"

#include <cstddef>

namespace gfx::detail {
namespace {
std::array<Pixels, kMaxPages> g_pages{};
int g_active = 0;
int g_visual = 0;
uint64_t g_generation = 0;

struct Rgb6 {
  uint8_t r, g, b;
};

// The palette registers of the standard palette: brown is colour value 20 and
// the bright colours are 56..63, as on the hardware.
constexpr std::array<uint8_t, 16> kDefaultRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                       56, 57, 58, 59, 60, 61, 62, 63};

// EGA colour value bits: 0 blue, 1 green, 2 red at 2/3; 3 blue, 4 green, 5 red at 1/3.
constexpr Rgb6 EgaColour(int v) {
  auto level = [v](int high, int low) {
    return static_cast<uint8_t>(((v >> high) & 1) * 42 + ((v >> low) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

constexpr uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

std::array<uint8_t, 16> g_registers = kDefaultRegisters;
std::array<Rgb6, kColourRegisters> g_colours = [] {
  std::array<Rgb6, kColourRegisters> c{};
  for (int i = 0; i < kColourRegisters; ++i) c[static_cast<std::size_t>(i)] = EgaColour(i);
  return c;
}();

RgbPalette Shown() {
  RgbPalette p{};
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgb6& c = g_colours[g_registers[i]];
    p[i] = {Expand6(c.r), Expand6(c.g), Expand6(c.b)};
  }
  return p;
}

RgbPalette g_palette = Shown();

void Recompute() {
  g_palette = Shown();
  ++g_generation;
}
}  // namespace

Pixels& Frame() { return g_pages[static_cast<std::size_t>(g_visual)]; }
Pixels& ActivePage() { return g_pages[static_cast<std::size_t>(g_active)]; }
Pixels& Page(int n) { return g_pages[static_cast<std::size_t>(n)]; }
void SetActivePage(int n) { g_active = n; }
void SetVisualPage(int n) {
  g_visual = n;
  ++g_generation;
}
int ActivePageNumber() { return g_active; }
int VisualPageNumber() { return g_visual; }

void ClearPages() {
  for (Pixels& p : g_pages) p.fill(0);
  g_active = 0;
  g_visual = 0;
  ++g_generation;
}

uint64_t FrameGeneration() { return g_generation; }
void MarkFrameChanged() { ++g_generation; }

const RgbPalette& Palette() { return g_palette; }

const RgbPalette& DefaultPalette() {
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
  g_registers[static_cast<std::size_t>(index & 15)] = static_cast<uint8_t>(colour & 63);
  Recompute();
}

void SetColourRegister(int colour, uint8_t red6, uint8_t green6, uint8_t blue6) {
  g_colours[static_cast<std::size_t>(colour & 63)] = {static_cast<uint8_t>(red6 & 63),
                                                      static_cast<uint8_t>(green6 & 63),
                                                      static_cast<uint8_t>(blue6 & 63)};
  Recompute();
}

void ResetPalette() {
  g_registers = kDefaultRegisters;
  for (int i = 0; i < kColourRegisters; ++i) g_colours[static_cast<std::size_t>(i)] = EgaColour(i);
  Recompute();
}

}  // namespace gfx::detail
