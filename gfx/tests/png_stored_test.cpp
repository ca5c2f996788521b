// The PNG writer of our own: the checksums every reader checks, and (where the
// tests have libpng) its files read back by libpng to the same pixels.
#include "graphics/image_files/png_stored.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifdef REGIONFX_TESTS_READ_PNG
#include "png_image.h"
#include "temp_dir.h"
#endif

namespace {
using gfx::detail::Adler32;
using gfx::detail::EncodeStoredPng;
using gfx::detail::EncodeStoredRgbPng;
using gfx::detail::PngCrc32;

// A view over the text's own storage with nothing copied, so the text must outlive it; the callers
// pass literals.
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Reads PNG's big-endian order: 00 00 01 2C gives 300. Each high byte is widened before its shift,
// since a plain uint8_t would become a signed int. The caller makes sure that at + 3 is inside b.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(PngStored, ChecksumsMatchTheirKnownValues) {
  EXPECT_EQ(PngCrc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(PngCrc32(Bytes("")), 0u);
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Adler32(Bytes("")), 1u);
  // Past the 5552-byte stretch where the sums must be reduced.
  std::vector<uint8_t> ff(100000, 0xFF);
  // The plain form of the sum, reduced at each byte so nothing can overflow: the first 0xFF makes
  // a and b 256, the second makes them 511 and 767.
  uint32_t a = 1, b = 0;
  for (uint8_t v : ff) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(ff), b << 16 | a);
}

TEST(PngStored, EveryChunkCarriesItsCrcAndTheStoredBlocksCoverTheRows) {
  std::vector<uint8_t> pixels(640 * 480);
  // 7 and 16 share no factor, so the values run through all 16 indices: 0, 7, 14, 5 and on.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 16);
  const auto png = EncodeStoredPng(640, 480, pixels, gfx::detail::DefaultPalette());
  ASSERT_GT(png.size(), 8u);
  // The first chunk follows the 8-byte signature.
  size_t at = 8;
  std::vector<std::string> kinds;
  // A chunk is 12 bytes besides its data: length, type and CRC, 4 each. Fewer left over end the
  // loop, and the check of at after it catches them.
  while (at + 12 <= png.size()) {
    const uint32_t n = Big32(png, at);
    // Must hold before the CRC and the data are read, or a wrong length would lead past the end.
    ASSERT_LE(at + 12 + n, png.size());
    kinds.emplace_back(png.begin() + static_cast<ptrdiff_t>(at + 4),
                       png.begin() + static_cast<ptrdiff_t>(at + 8));
    // The CRC covers the type and the data but not the length, hence the start at 4 and the 4 + n
    // bytes.
    EXPECT_EQ(Big32(png, at + 8 + n),
              PngCrc32(std::span<const uint8_t>(png).subspan(at + 4, 4 + n)))
        << kinds.back();
    at += 12 + n;
  }
  EXPECT_EQ(at, png.size());
  // In the size below, IHDR is 12 + 13 bytes and PLTE 12 + 16 * 3; IDAT adds 2 bytes of zlib
  // header, 5 for each stored block and 4 of Adler-32 to the rows.
  EXPECT_EQ(kinds, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  // 480 rows of a filter byte and 320 bytes: three stored blocks of at most 65,535.
  EXPECT_EQ(png.size(), 8 + 25 + 60 + 12 + 2 + 3 * 5 + 480 * 321 + 4 + 12);
}

TEST(PngStored, ImagesItCannotWriteGiveNothing) {
  // Exactly enough for 4 x 4, which must be accepted; 4 x 5 is four short.
  const std::vector<uint8_t> pixels(16);
  const auto& palette = gfx::detail::DefaultPalette();
  EXPECT_TRUE(EncodeStoredPng(0, 4, pixels, palette).empty());
  EXPECT_TRUE(EncodeStoredPng(4, 0, pixels, palette).empty());
  EXPECT_TRUE(EncodeStoredPng(4, 5, pixels, palette).empty()) << "pixels shorter than the image";
  // PNG's sizes end at 2^31 - 1, so this width is one too many.
  EXPECT_TRUE(EncodeStoredPng(1u << 31, 1, pixels, palette).empty());
  EXPECT_FALSE(EncodeStoredPng(4, 4, pixels, palette).empty());
  const std::vector<uint32_t> rgb(16);
  EXPECT_TRUE(EncodeStoredRgbPng(0, 4, rgb).empty());
  EXPECT_TRUE(EncodeStoredRgbPng(4, 5, rgb).empty()) << "pixels shorter than the image";
  EXPECT_TRUE(EncodeStoredRgbPng(1u << 31, 1, rgb).empty());
  EXPECT_FALSE(EncodeStoredRgbPng(4, 4, rgb).empty());
}

TEST(PngStored, AnRgbImageIsEightBitRgbWithNoPaletteAndRowsOfThreeBytes) {
  const std::vector<uint32_t> rgb(300 * 250, 0x123456);
  const auto png = EncodeStoredRgbPng(300, 250, rgb);
  ASSERT_GT(png.size(), 33u);
  // IHDR's data starts at 16, after the signature, the length and the type.
  EXPECT_EQ(Big32(png, 16), 300u);
  EXPECT_EQ(Big32(png, 20), 250u);
  EXPECT_EQ(png[24], 8) << "bit depth";
  EXPECT_EQ(png[25], 2) << "colour type: RGB";
  // IHDR ends at 33, so the next chunk's type is at 37 to 40.
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT") << "no PLTE before it";
  // 250 rows of a filter byte and 900 bytes: four stored blocks.
  EXPECT_EQ(png.size(), 8 + 25 + 12 + 2 + 4 * 5 + 250 * 901 + 4 + 12);
}

#ifdef REGIONFX_TESTS_READ_PNG
TEST(PngStored, LibpngReadsBackTheSamePixelsAndColours) {
  const auto dir = regionfx::test::MakeTempDir("png_stored_");
  ASSERT_FALSE(dir.empty());
  struct Size {
    uint32_t w, h;
  };
  // Two pixels share a byte, so the odd widths end each row on a half-used one; 640 x 480 takes
  // more than one stored block.
  for (const Size s : {Size{640, 480}, Size{3, 2}, Size{1, 1}, Size{333, 201}}) {
    std::vector<uint8_t> pixels(size_t{s.w} * s.h);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>((i * 5 + i / 7) % 16);
    gfx::detail::RgbPalette palette = gfx::detail::DefaultPalette();
    // Three different values, so channels in the wrong order would show.
    palette[3] = {1, 2, 3};
    const auto png = EncodeStoredPng(s.w, s.h, pixels, palette);
    const std::string path = (dir / "shot.png").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), f), png.size());
    // Closed before the read, so that buffered bytes are in the file.
    std::fclose(f);
    const auto image = regionfx_test::ReadIndexedPng(path);
    ASSERT_TRUE(image) << s.w << "x" << s.h;
    EXPECT_EQ(image->width, static_cast<int>(s.w));
    EXPECT_EQ(image->height, static_cast<int>(s.h));
    EXPECT_EQ(image->pixels, pixels) << s.w << "x" << s.h;
    ASSERT_EQ(image->palette.size(), 16u);
    EXPECT_EQ(image->palette[3], 0x010203u);
    EXPECT_EQ(image->palette[15], 0xFFFFFFu);
  }
  std::filesystem::remove_all(dir);
}

TEST(PngStored, LibpngReadsBackTheSameRgbPixels) {
  const auto dir = regionfx::test::MakeTempDir("png_stored_rgb_");
  ASSERT_FALSE(dir.empty());
  struct Size {
    uint32_t w, h;
  };
  for (const Size s : {Size{400, 300}, Size{1, 1}, Size{333, 201}}) {
    std::vector<uint32_t> pixels(size_t{s.w} * s.h);
    // The multiplier is odd, so no two of these pixels share a colour (there are fewer than 2^24)
    // and a misplaced one shows. Pixel 1 is 0x3779B1.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    const auto png = EncodeStoredRgbPng(s.w, s.h, pixels);
    const std::string path = (dir / "shot.png").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), f), png.size());
    std::fclose(f);
    const auto image = regionfx_test::ReadRgbPng(path);
    ASSERT_TRUE(image) << s.w << "x" << s.h;
    EXPECT_EQ(image->width, static_cast<int>(s.w));
    EXPECT_EQ(image->height, static_cast<int>(s.h));
    EXPECT_EQ(image->pixels, pixels) << s.w << "x" << s.h;
  }
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
