// Writes small stroked fonts in the .CHR file layout, for tests and fuzz seeds:
// no original font file is used anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace regionfx_test {

// The value is two bits wide and is split over a stroke's two bytes: WriteChrFont puts the high
// bit in bit 7 of the x byte and the low bit in bit 7 of the y byte. The numbers are therefore
// part of the file layout.
enum class ChrOp : uint8_t { kEnd = 0, kScan = 1, kMove = 2, kDraw = 3 };

struct ChrStroke {
  ChrOp op;
  int x;  // -64..63
  int y;  // -64..63, upwards
};

struct ChrGlyph {
  uint8_t width = 0;
  std::vector<ChrStroke> strokes;  // the end op is added
};

struct ChrFontLayout {
  std::string description = "BGI Stroked Font V1.1 - made by the regionfx tests";
  std::string name = "TEST";
  // WriteChrFont resizes the output to this length, which cuts as well as pads, so the prefix with
  // the description and name has to fit inside it. The defaults take 67 of the 128 bytes.
  uint16_t header_size = 0x80;
  uint8_t first = ' ';
  int ascender = 20;
  int baseline = 0;
  int descender = -6;
  std::vector<ChrGlyph> glyphs;
};

// Offsets inside the stroke header (which starts at header_size).
inline constexpr size_t kChrCount = 1;
inline constexpr size_t kChrFirst = 4;
inline constexpr size_t kChrStrokeOffset = 5;
inline constexpr size_t kChrAscender = 8;
inline constexpr size_t kChrDescender = 10;
inline constexpr size_t kChrTables = 16;

inline std::vector<uint8_t> WriteChrFont(const ChrFontLayout& layout) {
  std::vector<uint8_t> out = {'P', 'K', 8, 8};
  auto word = [&out](size_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  out.insert(out.end(), layout.description.begin(), layout.description.end());
  out.push_back(0x1A);

  std::vector<uint8_t> strokes;
  std::vector<size_t> offsets;
  for (const ChrGlyph& glyph : layout.glyphs) {
    // Taken before the glyph's strokes are added, and counted from the start of the stroke data,
    // not of the file.
    offsets.push_back(strokes.size());
    auto add = [&strokes](ChrOp op, int x, int y) {
      const unsigned o = static_cast<unsigned>(op);
      // Masking with 0x7F keeps a negative coordinate as seven-bit two's complement: kMove to (-1,
      // 10) becomes 0xFF 0x0A, and kDraw to (6, 10) becomes 0x86 0x8A.
      strokes.push_back(static_cast<uint8_t>(((o >> 1) << 7) | (static_cast<unsigned>(x) & 0x7F)));
      strokes.push_back(static_cast<uint8_t>(((o & 1) << 7) | (static_cast<unsigned>(y) & 0x7F)));
    };
    for (const ChrStroke& s : glyph.strokes) add(s.op, s.x, s.y);
    // Added for a glyph without strokes too, so the space has an end pair of its own for its
    // offset to point at.
    add(ChrOp::kEnd, 0, 0);
  }
  const size_t count = layout.glyphs.size();
  // Counts what follows the first header_size bytes: 16 fixed ones, a two-byte offset and a
  // one-byte width per glyph, then the strokes. SmallChrFont has 34 glyphs and 464 stroke bytes,
  // so 16 + 102 + 464 = 582.
  const size_t data_size = 16 + 3 * count + strokes.size();

  word(layout.header_size);
  out.insert(out.end(), layout.name.begin(), layout.name.end());
  word(data_size);
  out.push_back(1);  // version 1.0
  out.push_back(0);
  word(0x0100);
  out.resize(layout.header_size, 0);

  out.push_back('+');
  word(count);
  out.push_back(0);
  out.push_back(layout.first);
  word(16 + 3 * count);
  out.push_back(0);  // scan flag
  out.push_back(static_cast<uint8_t>(layout.ascender));
  out.push_back(static_cast<uint8_t>(layout.baseline));
  out.push_back(static_cast<uint8_t>(layout.descender));
  out.insert(out.end(), {'T', 'E', 'S', 'T', 0});
  for (size_t off : offsets) word(off);
  for (const ChrGlyph& glyph : layout.glyphs) out.push_back(glyph.width);
  out.insert(out.end(), strokes.begin(), strokes.end());
  return out;
}

// A small font of the characters ' ', '!', '"', '#' ... 'A': enough shapes
// for round trips and damage.
inline ChrFontLayout SmallChrFont() {
  ChrFontLayout layout;
  layout.first = ' ';
  for (int code = ' '; code <= 'A'; ++code) {
    ChrGlyph glyph;
    glyph.width = static_cast<uint8_t>(8 + code % 7);
    if (code != ' ') {
      const int k = code - ' ';
      // The remainders vary the shape by character and keep coordinates within seven bits: 'A' has
      // k = 33 and draws to (1, 20), then to (7, -3).
      glyph.strokes = {{ChrOp::kMove, 0, 0}, {ChrOp::kDraw, k % 8, 20}, {ChrOp::kDraw, 7, -(k % 6)},
                       {ChrOp::kScan, 0, 0}, {ChrOp::kMove, -1, 10},    {ChrOp::kDraw, 6, 10}};
    }
    layout.glyphs.push_back(glyph);
  }
  return layout;
}

}  // namespace regionfx_test
