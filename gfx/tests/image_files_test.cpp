// The image file codecs: round trips, every pixel layout of the bitmap reader,
// damaged and hostile files refused with their reason, no read past the input,
// PNG through libpng, and the nearest-neighbour scale.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "graphics/image_files/bmp_file.h"
#include "graphics/image_files/image_scale.h"
#include "graphics/image_files/png_file.h"

namespace {

using gfx::detail::DecodeBmp;
using gfx::detail::DecodePng;
using gfx::detail::EncodeBmp;
using gfx::detail::EncodePng;
using gfx::detail::ImageError;
using gfx::detail::ImageLimits;
using gfx::detail::ImagePixels;
using regionfx_test::BmpLayout;
using regionfx_test::WriteBmp;

// Makes a repeatable noise image: the seed depends only on the size, and the unsigned arithmetic
// wraps by definition. The shift by 8 leaves 24 bits, so the top byte is 0 as in 0x00RRGGBB and a
// codec that stores three bytes a pixel can return the value unchanged.
ImagePixels Pattern(int32_t width, int32_t height) {
  ImagePixels image{width, height, {}};
  uint32_t seed = 0x9E3779B9U ^ static_cast<uint32_t>(width * 131 + height);
  for (int32_t i = 0; i < width * height; ++i) {
    seed = seed * 1664525U + 1013904223U;
    image.pixels.push_back(seed >> 8);
  }
  return image;
}

// Decodes from a heap copy of exactly the input's size, so that a read past
// its end is a fault under the sanitizers.
template <typename Decoder>
ImageError DecodeExact(Decoder decode, const std::vector<uint8_t>& bytes, ImagePixels& image,
                       const ImageLimits& limits = {}) {
  const auto copy = std::make_unique<uint8_t[]>(bytes.size() + 1);
  // An empty vector may have a null data(), which memcpy must not be given even for 0 bytes.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  // The span carries the true length of the input. The limits are passed explicitly because
  // default arguments do not apply when the decoder is called through a function pointer.
  return decode(std::span<const uint8_t>(copy.get(), bytes.size()), image, limits);
}

// Writes v low byte first, the order bitmap headers use: 16385 = 0x4001 becomes 01 40 00 00. There
// is no range check, so the caller must make sure that at + 4 bytes exist.
void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BmpFile, RoundTripsEverySize) {
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {7, 5}, {64, 1}, {1, 64}, {333, 17}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const ImagePixels image = Pattern(w, h);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(EncodeBmp(image, bytes), ImageError::kNone);
    // Rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes and a stride of 12, and
    // a width of 333 gives 999 and 1000.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 54 + stride * static_cast<size_t>(h));
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
    // The height occupies bytes 22 to 25, low byte first, so bit 7 of byte 25 is its sign.
    EXPECT_EQ(bytes[25] & 0x80, 0) << "bottom-up rows have a positive height";
    ImagePixels back;
    ASSERT_EQ(DecodeExact(DecodeBmp, bytes, back), ImageError::kNone);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

TEST(BmpFile, WriterRefusesAnInvalidImage) {
  // The vector starts with content, so the first refusal has to empty it. The images fail in
  // different ways: nothing set, 3 pixels for 2 x 2, a negative width, and a width of 0 whose
  // pixel count of 0 does match its size.
  std::vector<uint8_t> bytes{1, 2, 3};
  for (const ImagePixels& bad : {ImagePixels{}, ImagePixels{2, 2, {1, 2, 3}},
                                 ImagePixels{-1, 1, {}}, ImagePixels{0, 5, {}}}) {
    EXPECT_EQ(EncodeBmp(bad, bytes), ImageError::kBadImage);
    EXPECT_TRUE(bytes.empty());
  }
}

// One pixel layout with its input and result. The two lists run in the same pixel order, also for
// the top-down layouts; only the value of each pixel is translated. Five pixels a row leave part
// of a byte unused at 1 and 4 bits, and padding at the end of the row in all but the 32-bit
// layouts.
struct DepthCase {
  const char* name;
  BmpLayout layout;
  std::vector<uint32_t> stored;    // 5 x 2, as the file holds them
  std::vector<uint32_t> expected;  // 0x00RRGGBB
};

std::vector<DepthCase> DepthCases() {
  // Sixteen distinct colours fill the whole 4-bit palette, so two swapped pixels within a byte
  // would show.
  const std::vector<uint32_t> grey16 = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::vector<uint32_t> ramp(256);
  // Red rises while green falls, so no two entries are equal and a wrong index is noticed. Entry
  // 200 is red 200, green 55 and blue 1400 & 0xFF = 120, which makes 0xC83778.
  for (uint32_t i = 0; i < 256; ++i) ramp[i] = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
  // The masks are in the order red, green, blue.
  const std::array<uint32_t, 3> rgb565 = {0xF800, 0x07E0, 0x001F};
  // Narrow channels are widened to the full byte range, so the largest value becomes 0xFF. In
  // 5-5-5, 0x0421 has 1 in each channel and gives 0x080808, 0x4210 has 16 in each and gives
  // 0x848484, and 0x8000 sets only the unused top bit and gives black. In 5-6-5, green has 6 bits:
  // 0x0020 is a green of 1 and gives 0x04, and 0x8410 holds 16, 32, 16 and gives 0x848284.
  return {
      {"1-bit",
       {.bits = 1, .palette = {0x000000, 0x123456}},
       {1, 0, 1, 1, 0, 0, 1, 0, 0, 1},
       {0x123456, 0, 0x123456, 0x123456, 0, 0, 0x123456, 0, 0, 0x123456}},
      {"4-bit",
       {.bits = 4, .palette = grey16},
       {0, 1, 2, 3, 15, 14, 13, 12, 11, 4},
       {0, 0x0000AA, 0x00AA00, 0x00AAAA, 0xFFFFFF, 0xFFFF55, 0xFF55FF, 0xFF5555, 0x55FFFF,
        0xAA0000}},
      {"8-bit",
       {.bits = 8, .palette = ramp},
       {0, 1, 128, 254, 255, 7, 8, 9, 10, 200},
       {ramp[0], ramp[1], ramp[128], ramp[254], ramp[255], ramp[7], ramp[8], ramp[9], ramp[10],
        ramp[200]}},
      {"8-bit, short palette: indices past it are black",
       {.bits = 8, .palette = {0xFF0000, 0x00FF00}, .colours_used = 2},
       {0, 1, 2, 255, 0, 1, 1, 0, 3, 1},
       {0xFF0000, 0x00FF00, 0, 0, 0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000, 0, 0x00FF00}},
      {"16-bit 5-5-5",
       {.bits = 16},
       {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x0421, 0x8000, 0x4210, 0x0001, 0x7C1F},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x080808, 0, 0x848484, 0x000008, 0xFF00FF}},
      {"16-bit 5-6-5 bitfields",
       {.bits = 16, .compression = 3, .masks = rgb565},
       {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0x0020, 0x0841, 0x8410, 0x0800, 0x001F},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x000400, 0x080808, 0x848284, 0x080000,
        0x0000FF}},
      {"24-bit",
       {.bits = 24},
       {0x010203, 0xFFFFFF, 0, 0x800000, 0x008000, 0x000080, 0xABCDEF, 0x123456, 0xFEDCBA, 7},
       {0x010203, 0xFFFFFF, 0, 0x800000, 0x008000, 0x000080, 0xABCDEF, 0x123456, 0xFEDCBA, 7}},
      {"24-bit top-down",
       {.bits = 24, .top_down = true},
       {0x010203, 0xFFFFFF, 0, 0x800000, 0x008000, 0x000080, 0xABCDEF, 0x123456, 0xFEDCBA, 7},
       {0x010203, 0xFFFFFF, 0, 0x800000, 0x008000, 0x000080, 0xABCDEF, 0x123456, 0xFEDCBA, 7}},
      {"32-bit, the top byte dropped",
       {.bits = 32},
       {0xFF010203, 0x00FFFFFF, 0x80000000, 0x12800000, 0, 1, 2, 3, 0xFFFFFFFF, 0x00ABCDEF},
       {0x010203, 0xFFFFFF, 0, 0x800000, 0, 1, 2, 3, 0xFFFFFF, 0xABCDEF}},
      {"32-bit bitfields, red on top",
       {.bits = 32, .compression = 3, .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}},
       {0x01020300, 0xFFFFFFFF, 0x000000FF, 0xFF000000, 0x00FF0000, 0x0000FF00, 0, 0, 0, 0},
       {0x010203, 0xFFFFFF, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0, 0}},
      {"V4 header, 5-6-5 inside it",
       {.bits = 16, .compression = 3, .info_size = 108, .masks = rgb565},
       {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0}},
      {"V5 header, 4-bit top-down",
       {.bits = 4, .top_down = true, .info_size = 124, .palette = grey16},
       {0, 1, 2, 3, 15, 14, 13, 12, 11, 4},
       {0, 0x0000AA, 0x00AA00, 0x00AAAA, 0xFFFFFF, 0xFFFF55, 0xFF55FF, 0xFF5555, 0x55FFFF,
        0xAA0000}},
  };
}

TEST(BmpFile, ReadsEveryPixelLayout) {
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.name);
    ImagePixels image;
    // The assertion ends the whole test at the first layout that fails to decode; the trace names
    // it.
    ASSERT_EQ(DecodeExact(DecodeBmp, WriteBmp(c.layout, 5, 2, c.stored), image), ImageError::kNone);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, c.expected);
  }
}

// The bitmap that the damages below start from: 8-bit, 5 x 3, 4 palette entries.
std::vector<uint8_t> GoodBmp() {
  // The indices 0 to 3 all lie inside the palette and the file decodes as it stands, so a refusal
  // in the tests below comes from the damage done to it.
  return WriteBmp({.bits = 8, .palette = {0, 0xFF0000, 0x00FF00, 0x0000FF}, .colours_used = 4}, 5,
                  3, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2});
}

// One edit to an intact file and the error it must cause. apply is a plain function pointer, so
// the lambdas in the tables cannot capture anything; they change the caller's copy in place. The
// PNG tests use the same type.
struct Damage {
  const char* what;
  void (*apply)(std::vector<uint8_t>&);
  ImageError error;
};

TEST(BmpFile, RefusesDamagedFilesWithTheirReason) {
  // The edits use the fixed header offsets: 10 pixel offset, 14 info header size, 18 width, 22
  // height, 26 planes, 28 bits per pixel, 30 compression and 46 colours used. Cutting 4 bytes
  // takes the 3 padding bytes of the last row and one pixel. A height of 0x80000000 is INT32_MIN,
  // whose magnitude does not fit an int32_t, so it is refused as damaged and not as too large.
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }, ImageError::kNotThisFormat},
      {"another signature", [](auto& b) { b[1] = 'A'; }, ImageError::kNotThisFormat},
      {"only the signature", [](auto& b) { b.resize(2); }, ImageError::kTruncated},
      {"cut in the info header", [](auto& b) { b.resize(30); }, ImageError::kTruncated},
      {"cut in the palette", [](auto& b) { b.resize(60); }, ImageError::kTruncated},
      {"cut in the last row", [](auto& b) { b.resize(b.size() - 4); }, ImageError::kTruncated},
      {"info header longer than the file", [](auto& b) { Poke32(b, 14, 0xFFFFFFFF); },
       ImageError::kTruncated},
      {"info header too short", [](auto& b) { Poke32(b, 14, 20); }, ImageError::kDamaged},
      {"the old core header", [](auto& b) { Poke32(b, 14, 12); }, ImageError::kUnsupported},
      {"width 0", [](auto& b) { Poke32(b, 18, 0); }, ImageError::kDamaged},
      {"negative width", [](auto& b) { Poke32(b, 18, static_cast<uint32_t>(-5)); },
       ImageError::kDamaged},
      {"height 0", [](auto& b) { Poke32(b, 22, 0); }, ImageError::kDamaged},
      {"height INT32_MIN", [](auto& b) { Poke32(b, 22, 0x80000000); }, ImageError::kDamaged},
      {"huge width", [](auto& b) { Poke32(b, 18, 16385); }, ImageError::kTooLarge},
      {"huge top-down height", [](auto& b) { Poke32(b, 22, static_cast<uint32_t>(-16385)); },
       ImageError::kTooLarge},
      {"16384 x 16384, over the pixel budget",
       [](auto& b) {
         // 16384 is accepted as a width, as the next case shows by getting as far as kTruncated.
         // Here the product, 268435456 pixels, is what goes over the limit.
         Poke32(b, 18, 16384);
         Poke32(b, 22, 16384);
       },
       ImageError::kTooLarge},
      {"largest width, data missing", [](auto& b) { Poke32(b, 18, 16384); },
       ImageError::kTruncated},
      {"2 planes", [](auto& b) { b[26] = 2; }, ImageError::kDamaged},
      {"bit count 7", [](auto& b) { b[28] = 7; }, ImageError::kDamaged},
      {"bit count 0", [](auto& b) { b[28] = 0; }, ImageError::kDamaged},
      {"bit count 64", [](auto& b) { b[28] = 64; }, ImageError::kDamaged},
      {"run-length coded", [](auto& b) { Poke32(b, 30, 1); }, ImageError::kUnsupported},
      {"JPEG inside", [](auto& b) { Poke32(b, 30, 4); }, ImageError::kUnsupported},
      {"bitfields for 8 bits", [](auto& b) { Poke32(b, 30, 3); }, ImageError::kDamaged},
      {"unknown compression", [](auto& b) { Poke32(b, 30, 99); }, ImageError::kDamaged},
      {"more colours than the bit count allows", [](auto& b) { Poke32(b, 46, 257); },
       ImageError::kDamaged},
      {"pixel offset 0", [](auto& b) { Poke32(b, 10, 0); }, ImageError::kDamaged},
      {"pixel offset inside the header", [](auto& b) { Poke32(b, 10, 40); }, ImageError::kDamaged},
      {"pixel offset past the end", [](auto& b) { Poke32(b, 10, static_cast<uint32_t>(b.size())); },
       ImageError::kTruncated},
      {"pixel offset 4 GiB", [](auto& b) { Poke32(b, 10, 0xFFFFFFFF); }, ImageError::kTruncated},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = GoodBmp();
    d.apply(bytes);
    // The image starts as a valid 1 x 1 picture, so the checks below prove that a failed decode
    // clears its output and does not leave the old contents there.
    ImagePixels image{1, 1, {7}};
    EXPECT_EQ(DecodeExact(DecodeBmp, bytes, image), d.error);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(BmpFile, RefusesBadMasks) {
  // A mask must have at least one bit, its bits must be adjacent, and they must lie within the
  // pixel. 0x0015 sets bits 0, 2 and 4 with gaps between them; 0x1F800 reaches bit 16, while a
  // 16-bit pixel ends at bit 15. The other two masks of each set are valid, so only one rule is
  // broken at a time.
  const std::array<uint32_t, 3> bad[] = {
      {0, 0x07E0, 0x001F},        // no red
      {0xF800, 0x07E0, 0x0015},   // blue in two runs
      {0x1F800, 0x07E0, 0x001F},  // red past 16 bits
  };
  for (const auto& masks : bad) {
    ImagePixels image;
    EXPECT_EQ(
        DecodeExact(DecodeBmp,
                    WriteBmp({.bits = 16, .compression = 3, .masks = masks}, 2, 2, {0, 1, 2, 3}),
                    image),
        ImageError::kDamaged);
  }
}

TEST(BmpFile, TakesALastRowWithoutItsPadding) {
  // 5 bytes of 8-bit pixels a row: 3 bytes of padding the last row may lack.
  std::vector<uint8_t> bytes = GoodBmp();
  // Takes exactly the padding away, and the file must still decode.
  bytes.resize(bytes.size() - 3);
  ImagePixels image;
  EXPECT_EQ(DecodeExact(DecodeBmp, bytes, image), ImageError::kNone);
  // The next byte belongs to the fifth pixel of the row, so the same file is now truncated.
  bytes.pop_back();
  EXPECT_EQ(DecodeExact(DecodeBmp, bytes, image), ImageError::kTruncated);
}

TEST(BmpFile, HonoursTheCallersLimits) {
  ImagePixels image;
  const std::vector<uint8_t> bytes = GoodBmp();  // 5 x 3
  // The limits are the width, the height and the number of pixels. 5 x 3 = 15 meets all three
  // exactly, which shows that they are inclusive; each later case lowers one of them by 1.
  const std::pair<ImageLimits, ImageError> cases[] = {
      {{5, 3, 15}, ImageError::kNone},
      {{4, 3, 15}, ImageError::kTooLarge},
      {{5, 2, 15}, ImageError::kTooLarge},
      {{5, 3, 14}, ImageError::kTooLarge},
  };
  for (const auto& [limits, error] : cases) {
    EXPECT_EQ(DecodeExact(DecodeBmp, bytes, image, limits), error);
  }
}

TEST(BmpFile, EveryPrefixIsReadOrRefusedWithinTheInput) {
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> whole = WriteBmp(c.layout, 5, 2, c.stored);
    // The row length in bits is rounded up to 32 and turned into bytes: at 1 bit, (5 + 31) / 32 *
    // 4 = 4.
    const size_t stride = (5U * c.layout.bits + 31) / 32 * 4;
    // The shortest file that still decodes lacks only the padding of its last row. At 1 bit a row
    // uses 1 byte of 4, so 3 bytes may be missing; at 16 bits it uses 10 of 12, so 2 may; at 32
    // bits there is no padding and every shorter prefix must fail.
    const size_t shortest = whole.size() - (stride - (5U * c.layout.bits + 7) / 8);
    for (size_t n = 0; n < whole.size(); ++n) {
      ImagePixels image;
      const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
      const ImageError error = DecodeExact(DecodeBmp, prefix, image);
      // Compares in both directions: a prefix that is too short must be refused, and one that
      // lacks only padding must be accepted.
      EXPECT_EQ(error == ImageError::kNone, n >= shortest) << n;
      if (error == ImageError::kNone) {
        EXPECT_EQ(image.pixels, c.expected);
      }
    }
  }
}

#ifndef REGIONFX_NO_PNG

// PNG files of the layouts a writer other than ours produces, made with libpng.
struct PngLayout {
  // The cases fill these fields by position, so their order matters. An empty palette or
  // transparency list means that the chunk is not written.
  int colour_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;
};

// The write callback for libpng, which hands over the file in pieces; each piece is appended. The
// I/O pointer is the vector that MakePng registers with png_set_write_fn.
void CollectBytes(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// rows: the packed rows as libpng takes them.
std::vector<uint8_t> MakePng(const PngLayout& l, uint32_t width,
                             std::vector<std::vector<png_byte>> rows) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so it has to be set before the calls
  // that write. On an error the result is empty, and the decode that follows in the caller fails
  // as well.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng refused the test image";
    return {};
  }
  png_set_write_fn(png, &out, CollectBytes, nullptr);
  png_set_IHDR(png, info, width, static_cast<uint32_t>(rows.size()), l.depth, l.colour_type,
               l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and the transparency must be set before png_write_info, which writes their chunks
  // ahead of the pixel data.
  if (!l.palette.empty())
    png_set_PLTE(png, info, l.palette.data(), static_cast<int>(l.palette.size()));
  if (!l.transparency.empty())
    png_set_tRNS(png, info, l.transparency.data(), static_cast<int>(l.transparency.size()),
                 nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // These pointers refer to the buffers in rows, which must stay unchanged until png_write_image
  // has returned.
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes complete rows even for an interlaced image and makes the Adam7 passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngFile, RoundTripsEverySize) {
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 9}, {300, 2}}) {
    const ImagePixels image = Pattern(w, h);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(EncodePng(image, bytes), ImageError::kNone);
    ImagePixels back;
    ASSERT_EQ(DecodeExact(DecodePng, bytes, back), ImageError::kNone);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, image.pixels);
  }
  // As with the bitmap writer, a refused image must also empty the output that was there before.
  std::vector<uint8_t> bytes{1};
  EXPECT_EQ(EncodePng(ImagePixels{2, 2, {1}}, bytes), ImageError::kBadImage);
  EXPECT_TRUE(bytes.empty());
}

TEST(PngFile, ReadsTheOtherColourTypes) {
  struct Case {
    const char* name;
    PngLayout layout;
    std::vector<std::vector<png_byte>> rows;  // 2 x 2
    std::vector<uint32_t> expected;
  };
  // Alpha is dropped, not blended: grey 0x40 with alpha 0 stays 0x404040, and a transparent
  // palette entry keeps its colour. Samples of 16 bits come out as 8, 0x1234 as 0x12. Small
  // samples are packed from the high bits down: at 1 bit, 0x80 is white then black; at 2 bits,
  // 0x10 holds the indices 0 and 1, and 0x80 holds 2 and 0.
  const Case cases[] = {
      {"grey 8",
       {PNG_COLOR_TYPE_GRAY, 8},
       {{0, 255}, {0x80, 0x12}},
       {0, 0xFFFFFF, 0x808080, 0x121212}},
      {"grey 1", {PNG_COLOR_TYPE_GRAY, 1}, {{0x80}, {0x40}}, {0xFFFFFF, 0, 0, 0xFFFFFF}},
      {"grey 16",
       {PNG_COLOR_TYPE_GRAY, 16},
       {{0xFF, 0xFF, 0x12, 0x34}, {0, 0, 0x80, 0}},
       {0xFFFFFF, 0x121212, 0, 0x808080}},
      {"grey and alpha",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
       {{0x40, 0, 0x80, 255}, {1, 1, 2, 2}},
       {0x404040, 0x808080, 0x010101, 0x020202}},
      {"palette 2-bit with transparency",
       {PNG_COLOR_TYPE_PALETTE, 2, false, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0}},
       {{0x10}, {0x80}},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000}},
      {"RGBA",
       {PNG_COLOR_TYPE_RGBA, 8},
       {{1, 2, 3, 0, 4, 5, 6, 255}, {7, 8, 9, 1, 10, 11, 12, 2}},
       {0x010203, 0x040506, 0x070809, 0x0A0B0C}},
      {"RGB 16",
       {PNG_COLOR_TYPE_RGB, 16},
       {{0x12, 0, 0x34, 0, 0x56, 0, 0xFF, 0xFF, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0}},
       {0x123456, 0xFF0000, 0, 0x010203}},
      {"RGB interlaced",
       {PNG_COLOR_TYPE_RGB, 8, true},
       {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
       {0x010203, 0x040506, 0x070809, 0x0A0B0C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagePixels image;
    ASSERT_EQ(DecodeExact(DecodePng, MakePng(c.layout, 2, c.rows), image), ImageError::kNone);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, c.expected);
  }
}

// The counterpart of Poke32 for PNG, whose integers are stored high byte first: 16385 becomes 00
// 00 40 01.
void PokeBig32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST(PngFile, RefusesDamagedFilesWithTheirReason) {
  std::vector<uint8_t> good;
  ASSERT_EQ(EncodePng(Pattern(40, 30), good), ImageError::kNone);
  // After the 8 signature bytes, the IHDR chunk has its type at 12, width at 16, height at 20, bit
  // depth at 24 and CRC at 29 to 32. The edits do not recompute that CRC, so an oversized width or
  // height also leaves it wrong. The expected kTooLarge therefore requires the size to be judged
  // before a CRC mismatch is reported.
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }, ImageError::kNotThisFormat},
      {"a bitmap", [](auto& b) { b = GoodBmp(); }, ImageError::kNotThisFormat},
      {"only the signature", [](auto& b) { b.resize(8); }, ImageError::kTruncated},
      {"cut in the header", [](auto& b) { b.resize(30); }, ImageError::kTruncated},
      {"cut in the pixels", [](auto& b) { b.resize(b.size() / 2); }, ImageError::kTruncated},
      {"no IHDR first", [](auto& b) { b[12] = 'X'; }, ImageError::kDamaged},
      {"width 0", [](auto& b) { PokeBig32(b, 16, 0); }, ImageError::kDamaged},
      {"huge width", [](auto& b) { PokeBig32(b, 16, 16385); }, ImageError::kTooLarge},
      {"huge height", [](auto& b) { PokeBig32(b, 20, 0x7FFFFFFF); }, ImageError::kTooLarge},
      {"16384 x 16384", [](auto& b) { PokeBig32(b, 16, 16384), PokeBig32(b, 20, 16384); },
       ImageError::kTooLarge},
      {"header CRC wrong", [](auto& b) { b[29] ^= 1; }, ImageError::kDamaged},
      {"bit depth 3", [](auto& b) { b[24] = 3; }, ImageError::kDamaged},
      {"pixels scrambled", [](auto& b) { b[45] ^= 0xFF, b[46] ^= 0xFF; }, ImageError::kDamaged},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    d.apply(bytes);
    // A valid picture again, to prove that a refused PNG clears the output too.
    ImagePixels image{1, 1, {7}};
    EXPECT_EQ(DecodeExact(DecodePng, bytes, image), d.error);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(PngFile, EveryPrefixIsRefusedWithinTheInput) {
  std::vector<uint8_t> whole =
      MakePng({PNG_COLOR_TYPE_RGB, 8, true}, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  ImagePixels image;
  // The longest prefix tried is 13 bytes short, so it lacks at least one byte before IEND and must
  // fail. Prefixes that lose only part of IEND are left out, because their result is not fixed
  // here.
  for (size_t n = 0; n + 12 < whole.size(); ++n) {  // the last 12 bytes: IEND, not needed
    const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_NE(DecodeExact(DecodePng, prefix, image), ImageError::kNone) << n;
  }
  EXPECT_EQ(DecodeExact(DecodePng, whole, image), ImageError::kNone);
}

#else

TEST(PngFile, SaysItIsNotBuilt) {
  ImagePixels image;
  std::vector<uint8_t> bytes;
  // In a build without PNG support the functions still exist and answer kNotBuilt, even for a
  // valid 1 x 1 image.
  EXPECT_EQ(DecodePng(bytes, image), ImageError::kNotBuilt);
  EXPECT_EQ(EncodePng(ImagePixels{1, 1, {0}}, bytes), ImageError::kNotBuilt);
}

#endif

TEST(ImageScale, NearestNeighbourIntoAnyRectangle) {
  const ImagePixels source{3, 2, {1, 2, 3, 4, 5, 6}};
  struct Case {
    int32_t width, height;
    std::vector<uint32_t> expected;
  };
  // The source index is the target index times source size over target size, rounded down. For 3
  // columns into 4, the columns 0 to 3 give 0, 0.75, 1.5 and 2.25, so 0, 0, 1, 2 and the row 1 1 2
  // 3. For 2 rows into 3, the rows give 0, 0.67 and 1.33, so the first source row appears twice.
  const Case cases[] = {
      {3, 2, {1, 2, 3, 4, 5, 6}},
      {6, 2, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
      {3, 4, {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}},
      {1, 1, {1}},
      {2, 1, {1, 2}},
      {4, 3, {1, 1, 2, 3, 1, 1, 2, 3, 4, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    const ImagePixels out = gfx::detail::ScaleNearest(source, c.width, c.height);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.pixels, c.expected) << c.width << " x " << c.height;
  }
}

TEST(ImageScale, AWindowIsThatPartOfTheWholeScale) {
  const ImagePixels source = Pattern(7, 5);
  const ImagePixels whole = gfx::detail::ScaleNearest(source, 23, 11);
  // The loop below indexes into this image, so the test stops here if the scale was refused.
  ASSERT_TRUE(whole.Valid());
  // Left 5, top 3, width 9, height 6, in target coordinates. Pixel (x, y) of the part must
  // therefore equal pixel (x + 5, y + 3) of the 23-wide whole.
  const gfx::detail::ScaleWindow window{5, 3, 9, 6};
  const ImagePixels part = gfx::detail::ScaleNearest(source, 23, 11, window);
  ASSERT_EQ(part.width, 9);
  ASSERT_EQ(part.height, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 9; ++x)
      EXPECT_EQ(part.pixels[static_cast<size_t>(y * 9 + x)],
                whole.pixels[static_cast<size_t>((y + 3) * 23 + x + 5)]);
  // A window of a rectangle far larger than memory: only the window is made.
  const int64_t huge = gfx::detail::kMaxScaledSize;
  // The window holds the last two columns of the top row. Both fall on column 6, the last of the
  // source's 7, and on row 0, hence pixels[6] twice.
  const ImagePixels corner = gfx::detail::ScaleNearest(source, huge, huge, {huge - 2, 0, 2, 1});
  EXPECT_EQ(corner.pixels, (std::vector<uint32_t>{source.pixels[6], source.pixels[6]}));
}

TEST(ImageScale, RefusesWhatIsNotAnImageOrARectangle) {
  const ImagePixels source{2, 2, {1, 2, 3, 4}};
  using gfx::detail::ScaleNearest;
  EXPECT_FALSE(ScaleNearest(ImagePixels{}, 4, 4).Valid());
  EXPECT_FALSE(ScaleNearest(ImagePixels{2, 2, {1}}, 4, 4).Valid());
  EXPECT_FALSE(ScaleNearest(source, 0, 4).Valid());
  EXPECT_FALSE(ScaleNearest(source, 4, -1).Valid());
  // 65536 x 65536 is 2^32 pixels, a product that would wrap to 0 in 32 bits, so it must be
  // computed in a wider type to be refused.
  EXPECT_FALSE(ScaleNearest(source, 65536, 65536).Valid());  // over the pixel budget
  // The window covers columns 3 and 4, but a rectangle 4 wide ends at column 3. A window that
  // sticks out is refused, not clipped.
  EXPECT_FALSE(ScaleNearest(source, 4, 4, {3, 0, 2, 1}).Valid());
  EXPECT_FALSE(ScaleNearest(source, 4, 4, {-1, 0, 2, 1}).Valid());
  // The limit applies to the whole rectangle: one past it is refused, although the window asks for
  // a single pixel.
  EXPECT_FALSE(ScaleNearest(source, gfx::detail::kMaxScaledSize + 1, 4, {0, 0, 1, 1}).Valid());
}

}  // namespace
