// The palette calls: palette registers and colour registers, as on the hardware.
#include "gfx/palette.h"

#include "gfx/graph.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"

namespace gfx {
namespace {
// Errors go into the graphics state's result, not to the caller directly.
void Fail() { detail::Graph().result = kGrError; }
}  // namespace

PaletteRegisters GetPalette() {
  detail::RequireGraphics();
  PaletteRegisters p;
  for (int i = 0; i < 16; ++i) {
    p.colors[static_cast<size_t>(i)] = static_cast<int8_t>(detail::PaletteRegister(i));
  }
  return p;
}

PaletteRegisters GetDefaultPalette() {
  detail::RequireGraphics();
  // Entries are colour register numbers, not colours: index 6 goes to register 20, and 8 to 15 go
  // to 56 to 63.
  return {16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
}

int16_t GetPaletteSize() {
  detail::RequireGraphics();
  return 16;
}

void SetPalette(uint16_t index, int16_t color) {
  detail::RequireGraphics();
  if (index > 15 || color < 0 || color >= detail::kColourRegisters) return Fail();
  detail::SetPaletteRegister(index, static_cast<uint8_t>(color));
}

void SetAllPalette(const PaletteRegisters& palette) {
  detail::RequireGraphics();
  // All entries are checked before any is set, so one bad entry leaves the whole palette
  // unchanged. An entry of -1 keeps its register as it is.
  for (int8_t c : palette.colors) {
    if (c != -1 && (c < 0 || c >= detail::kColourRegisters)) return Fail();
  }
  for (int i = 0; i < 16; ++i) {
    const int8_t c = palette.colors[static_cast<size_t>(i)];
    if (c != -1) detail::SetPaletteRegister(i, static_cast<uint8_t>(c));
  }
}

void SetRgbPalette(int16_t reg, int16_t red, int16_t green, int16_t blue) {
  detail::RequireGraphics();
  // Refused under the EGA driver, whatever the register.
  if (detail::Graph().mode.driver == detail::kEgaDriver || reg < 0 ||
      reg >= detail::kColourRegisters) {
    return Fail();
  }
  // Keeps the top six bits of the low byte: 255 gives 63, and 256 gives 0.
  auto level = [](int16_t v) { return static_cast<uint8_t>((v & 0xFF) >> 2); };
  detail::SetColourRegister(reg, level(red), level(green), level(blue));
}

}  // namespace gfx
