// Stroked fonts in the classic .CHR file layout:
//
//   0        "PK" 08 08, then a description ending in 0x1A
//   after it header size (16-bit), 4-character font name, data size (16-bit),
//            major and minor version (a byte each); zeros up to header size
//   header   the stroke header: '+', character count (16-bit), a byte,
//   size     first character, offset of the strokes from this header (16-bit),
//            scan flag, origin to ascender, to baseline and to descender
//            (signed bytes, y upwards), 4-character name, a byte
//   +16      a 16-bit offset into the strokes per character, then a width byte
//            per character
//   +stroke  the strokes: two bytes each, the high bit of each byte an op bit,
//   offset   the low 7 bits of the first x and of the second y (signed);
//            ops 0 0 end of the character, 0 1 scan (ignored here), 1 0 move,
//            1 1 draw
//
// All numbers are little-endian; the header and data sizes together must lie
// inside the file, and nothing is read past them.
#include <cstddef>
#include <memory>

#include "graphics/fonts/stroke_font.h"
#include "graphics/fonts/stroke_font_data.h"

namespace gfx::detail {
namespace {

// Header and data sizes are 16-bit: no font is larger.
constexpr size_t kMaxChrBytes = 2 * 65536;
constexpr size_t kMaxStrokesPerGlyph = 2048;
constexpr size_t kStrokeHeaderBytes = 16;
constexpr size_t kPrologueBytes = 10;  // header size, name, data size, versions

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8U));
}

int SignedByte(uint8_t b) { return b < 0x80 ? b : b - 0x100; }

int Signed7(uint8_t b) {
  const int v = b & 0x7F;
  return (v & 0x40) != 0 ? v - 0x80 : v;
}

OwnedStrokeFont Refuse(ChrError& error, ChrError why) {
  error = why;
  return nullptr;
}

}  // namespace

OwnedStrokeFont ParseChrFont(std::span<const uint8_t> bytes, ChrError& error) {
  if (bytes.size() > kMaxChrBytes) return Refuse(error, ChrError::kTooLarge);
  if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K' || bytes[2] != 8 || bytes[3] != 8) {
    return Refuse(error, ChrError::kNotAFont);
  }
  size_t text_end = 4;
  while (text_end < bytes.size() && bytes[text_end] != 0x1A) ++text_end;
  const size_t prologue = text_end + 1;
  if (bytes.size() < prologue + kPrologueBytes) return Refuse(error, ChrError::kDamaged);
  const size_t header_size = Word(bytes, prologue);
  const size_t data_size = Word(bytes, prologue + 6);
  if (header_size < prologue + kPrologueBytes || data_size < kStrokeHeaderBytes ||
      header_size + data_size > bytes.size()) {
    return Refuse(error, ChrError::kDamaged);
  }
  // From here on only the font's own data: header_size .. end.
  const std::span<const uint8_t> data = bytes.subspan(header_size, data_size);
  if (data[0] != '+') return Refuse(error, ChrError::kNotAFont);

  const size_t count = Word(data, 1);
  const size_t first = data[4];
  const size_t stroke_offset = Word(data, 5);
  const int ascender = SignedByte(data[8]);
  const int baseline = SignedByte(data[9]);
  const int descender = SignedByte(data[10]);
  if (count > 256) return Refuse(error, ChrError::kTooLarge);
  const size_t tables_end = kStrokeHeaderBytes + 3 * count;
  if (count == 0 || first + count > 256 || tables_end > data.size() || stroke_offset < tables_end ||
      stroke_offset > data.size() || ascender <= descender || baseline < descender ||
      baseline > ascender) {
    return Refuse(error, ChrError::kDamaged);
  }

  auto font = std::make_unique<StrokeFont>();
  font->height = ascender - descender;
  font->baseline = ascender - baseline;
  const std::span<const uint8_t> strokes = data.subspan(stroke_offset);
  for (size_t i = 0; i < count; ++i) {
    StrokeFont::Glyph& glyph = font->glyphs[first + i];
    glyph.first = static_cast<uint32_t>(font->points.size());
    glyph.advance = data[kStrokeHeaderBytes + 2 * count + i];
    glyph.present = true;
    size_t at = Word(data, kStrokeHeaderBytes + 2 * i);
    for (size_t n = 0;; ++n, at += 2) {
      if (n == kMaxStrokesPerGlyph) return Refuse(error, ChrError::kTooLarge);
      if (at + 2 > strokes.size()) return Refuse(error, ChrError::kDamaged);
      const uint8_t b1 = strokes[at];
      const uint8_t b2 = strokes[at + 1];
      const unsigned op = ((b1 >> 7U) << 1U) | (b2 >> 7U);
      if (op == 0) break;
      if (op == 1) continue;
      font->points.push_back({static_cast<int16_t>(Signed7(b1)),
                              static_cast<int16_t>(ascender - Signed7(b2)), op == 3});
    }
    glyph.count = static_cast<uint32_t>(font->points.size()) - glyph.first;
  }
  if (font->glyphs[' '].present) font->missing_advance = font->glyphs[' '].advance;
  error = ChrError::kNone;
  return OwnedStrokeFont(font.release());
}

}  // namespace gfx::detail
