// Stroked fonts from .CHR files: a good font gives back its strokes, a damaged
// one is refused with its reason, and nothing is read outside the file.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chr_font_writer.h"
#include "graphics/fonts/stroke_font.h"

namespace {
using namespace gfx::detail;
using namespace regionfx_test;
using Bytes = std::vector<uint8_t>;

std::vector<Stroke> StrokesOf(const StrokeFont& font, std::string_view text,
                              const StrokeScale& scale = {}) {
  std::vector<Stroke> strokes;
  StrokeText(font, text, scale, [&](const Stroke& s) { strokes.push_back(s); });
  return strokes;
}

// Clears the error first, since the tests pass it in uninitialised. A kNone afterwards then means
// the parser gave no reason, not that the variable happened to hold that value.
OwnedStrokeFont Parse(const Bytes& bytes, ChrError& error) {
  error = ChrError::kNone;
  return ParseChrFont(bytes, error);
}

// Draws every code at a few scales: the sanitizers see any stray read.
void DrawEverything(const StrokeFont& font) {
  // One string with all 256 codes, NUL among them, so codes the font lacks are drawn as well as
  // those it has. The scales cover the plain size, enlargement and reduction, each with different
  // factors across and down.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (StrokeScale scale : {StrokeScale{}, StrokeScale{3, 1, 2, 1}, StrokeScale{1, 3, 1, 2}}) {
    StrokeTextWidth(font, all, scale);
    StrokeTextHeight(font, scale);
    StrokeText(font, all, scale, [](const Stroke&) {});
  }
}

TEST(ChrFont, AGoodFontGivesBackItsStrokes) {
  const ChrFontLayout layout = SmallChrFont();
  ChrError error;
  const OwnedStrokeFont font = Parse(WriteChrFont(layout), error);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(error, ChrError::kNone);
  EXPECT_EQ(StrokeTextHeight(*font, {}), layout.ascender - layout.descender);
  EXPECT_EQ(StrokeTextBaseline(*font, {}), layout.ascender - layout.baseline);

  // Sums the glyph widths, to be compared below with the width of all the characters measured as
  // one text.
  int32_t pen = 0;
  for (size_t i = 0; i < layout.glyphs.size(); ++i) {
    const ChrGlyph& glyph = layout.glyphs[i];
    const std::string text(1, static_cast<char>(layout.first + i));
    EXPECT_EQ(StrokeTextWidth(*font, text, {}), glyph.width);
    // Each draw from the point before it, y turned to run downwards from the
    // ascender; the scan op is passed over.
    std::vector<Stroke> expected;
    // The pen starts at the left on the baseline, measured down from the ascender. With an
    // ascender of 10 and a baseline of 0 that is y = 10, and a stroke to height 7 ends at y = 3.
    int x = 0, y = layout.ascender - layout.baseline;
    for (const ChrStroke& s : glyph.strokes) {
      // Skipped before x and y are updated, so a scan op does not move the pen either. Any other
      // op that is not a draw moves it without adding a stroke.
      if (s.op == ChrOp::kScan) continue;
      const int nx = s.x, ny = layout.ascender - s.y;
      if (s.op == ChrOp::kDraw) expected.push_back({x, y, nx, ny});
      x = nx;
      y = ny;
    }
    const auto strokes = StrokesOf(*font, text);
    // Has to stop the test on a mismatch, because the loop below indexes expected by the positions
    // of strokes.
    ASSERT_EQ(strokes.size(), expected.size()) << text;
    for (size_t k = 0; k < strokes.size(); ++k) {
      EXPECT_EQ(std::tie(strokes[k].x1, strokes[k].y1, strokes[k].x2, strokes[k].y2),
                std::tie(expected[k].x1, expected[k].y1, expected[k].x2, expected[k].y2))
          << text << " stroke " << k;
    }
    pen += glyph.width;
  }
  std::string all;
  for (size_t i = 0; i < layout.glyphs.size(); ++i) all += static_cast<char>(layout.first + i);
  EXPECT_EQ(StrokeTextWidth(*font, all, {}), pen);
  // The first two numbers of a scale are the fraction for widths and the last two the one for
  // heights: 2/1 doubles the width here, 3/1 triples the height below.
  EXPECT_EQ(StrokeTextWidth(*font, all, {2, 1, 1, 1}), 2 * pen);
  EXPECT_EQ(StrokeTextHeight(*font, {1, 1, 3, 1}), 3 * (layout.ascender - layout.descender));

  // Codes outside the font advance as its space.
  EXPECT_TRUE(StrokesOf(*font, "z\x01\xff").empty());
  EXPECT_EQ(StrokeTextWidth(*font, "z", {}), layout.glyphs[0].width);
}

TEST(ChrFont, AFontWithoutASpaceGivesMissingCodesNoWidth) {
  ChrFontLayout layout = SmallChrFont();
  // Dropping the first glyph and moving first on to '!' together keeps the remaining glyphs on
  // their codes. The space is then missing itself, so neither it nor 'z' has a width to fall back
  // on.
  layout.glyphs.erase(layout.glyphs.begin());
  layout.first = '!';
  ChrError error;
  const OwnedStrokeFont font = Parse(WriteChrFont(layout), error);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(StrokeTextWidth(*font, " z", {}), 0);
  EXPECT_GT(StrokeTextWidth(*font, "!", {}), 0);
}

TEST(ChrFont, DamagedFilesAreRefusedWithTheirReason) {
  const Bytes good = WriteChrFont(SmallChrFont());
  // Where the header ends and the font's own data begins; the kChr offsets below are counted from
  // here.
  const size_t h = SmallChrFont().header_size;
  // Position of the header size word: four signature bytes, the description and the 0x1A that ends
  // it. A description of 20 characters puts it at 25.
  const size_t prologue = 4 + SmallChrFont().description.size() + 1;  // after the 0x1A
  // Stores the low byte first, as the file does: 300 becomes 0x2C, 0x01.
  auto set_word = [](Bytes& b, size_t at, size_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    ChrError expected;
  };
  // Each entry breaks one thing in an otherwise good file, so the expected reason belongs to that
  // check. Neighbouring cases separate similar limits: a count of 300 exceeds the 256 possible
  // codes and is too large, while 200 is a possible count that the tables do not bear out.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, ChrError::kNotAFont},
      {"a zip file's signature",
       [](Bytes& b) {
         b[2] = 3;
         b[3] = 4;
       },
       ChrError::kNotAFont},
      {"no end to the description",
       [](Bytes& b) {
         // Everything after the signature becomes 'x', so no 0x1A is left to be found and the
         // search has to stop at the end of the file.
         b.resize(60);
         std::fill(b.begin() + 4, b.end(), 'x');
       },
       ChrError::kDamaged},
      {"header size past the file", [&](Bytes& b) { set_word(b, prologue, 0xFFF0); },
       ChrError::kDamaged},
      {"cut short by a byte", [](Bytes& b) { b.pop_back(); }, ChrError::kDamaged},
      {"not a stroked font", [&](Bytes& b) { b[h] = '-'; }, ChrError::kNotAFont},
      {"no characters", [&](Bytes& b) { set_word(b, h + kChrCount, 0); }, ChrError::kDamaged},
      {"more characters than codes", [&](Bytes& b) { set_word(b, h + kChrCount, 300); },
       ChrError::kTooLarge},
      {"characters past code 255", [&](Bytes& b) { b[h + kChrFirst] = 230; }, ChrError::kDamaged},
      {"count larger than its tables", [&](Bytes& b) { set_word(b, h + kChrCount, 200); },
       ChrError::kDamaged},
      {"strokes inside the tables", [&](Bytes& b) { set_word(b, h + kChrStrokeOffset, 16); },
       ChrError::kDamaged},
      {"strokes past the data", [&](Bytes& b) { set_word(b, h + kChrStrokeOffset, 0x7000); },
       ChrError::kDamaged},
      {"a character's strokes past the data",
       [&](Bytes& b) { set_word(b, h + kChrTables + 2, 0x7000); }, ChrError::kDamaged},
      {"the last character without its end", [&](Bytes& b) { b[b.size() - 2] |= 0x80; },
       ChrError::kDamaged},
      {"ascender below the descender", [&](Bytes& b) { b[h + kChrAscender] = 0xF0; },
       ChrError::kDamaged},
      {"baseline above the ascender", [&](Bytes& b) { b[h + kChrAscender + 1] = 30; },
       ChrError::kDamaged},
      {"larger than any font", [](Bytes& b) { b.resize(300000); }, ChrError::kTooLarge},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so damage does not add up.
    Bytes bytes = good;
    c.damage(bytes);
    ChrError error;
    EXPECT_EQ(Parse(bytes, error), nullptr) << c.what;
    EXPECT_EQ(error, c.expected) << c.what;
  }
}

TEST(ChrFont, AGlyphOfEndlessStrokesIsRefusedAsTooLarge) {
  ChrFontLayout layout = SmallChrFont();
  // All the draws go to the same point: the number of strokes is what is tested, not their extent.
  layout.glyphs[1].strokes.assign(5000, ChrStroke{ChrOp::kDraw, 1, 1});
  ChrError error;
  EXPECT_EQ(Parse(WriteChrFont(layout), error), nullptr);
  EXPECT_EQ(error, ChrError::kTooLarge);
}

TEST(ChrFont, NoShortenedFileIsTakenForAFont) {
  const Bytes good = WriteChrFont(SmallChrFont());
  // Runs from the empty file to one byte short; the full length is left out because that file is
  // good.
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ChrError error;
    EXPECT_EQ(Parse(cut, error), nullptr) << n;
    EXPECT_NE(error, ChrError::kNone) << n;
  }
}

// Any byte changed: refused with a reason, or a font that draws every code
// without reading outside itself (the sanitizer builds check that part).
TEST(ChrFont, EverySingleByteDamageIsRefusedOrDrawsSafely) {
  const Bytes good = WriteChrFont(SmallChrFont());
  for (size_t at = 0; at < good.size(); ++at) {
    // The values sit at the edges of a byte and of its top bit. Where one equals the byte already
    // there the file is unchanged and must still parse, so both outcomes are accepted.
    for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes bytes = good;
      bytes[at] = value;
      ChrError error;
      const OwnedStrokeFont font = Parse(bytes, error);
      if (font == nullptr) {
        EXPECT_NE(error, ChrError::kNone) << at;
      } else {
        // A font and an error must not come together: callers may go by either one.
        EXPECT_EQ(error, ChrError::kNone) << at;
        DrawEverything(*font);
      }
    }
  }
}

}  // namespace
