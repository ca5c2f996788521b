/*
 * Writes one frame to disk through libpng, from creating the file to closing it. The header, and
 * for an indexed frame its palette, go out before the rows, which are converted one at a time in a
 * reused buffer. A libpng error at any stage ends in one shared failure branch.
 */
#include "recording/screenshot.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gfx::detail {

bool WritePng(const std::string& path, const FrameView& picture, const RgbPalette& colours) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero; the null
  // tests come first because png_jmpbuf needs a png.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::fprintf(stderr, "screenshot %s: cannot write the PNG\n", path.c_str());
    return false;
  }
  png_init_io(png, file);
  const auto w = static_cast<png_uint_32>(picture.width);
  const auto h = static_cast<png_uint_32>(picture.height);
  if (picture.kind == PixelKind::kIndexed) {
    png_set_IHDR(png, info, w, h, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> palette{};
    for (size_t i = 0; i < 16; ++i) palette[i] = {colours[i].r, colours[i].g, colours[i].b};
    png_set_PLTE(png, info, palette.data(), 16);
  } else {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  // Two indexed pixels share a byte, rounded up: a width of 5 takes 3 bytes.
  std::vector<png_byte> row(picture.kind == PixelKind::kIndexed ? (w + 1) / 2 : size_t{w} * 3);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.Row(y);
    if (picture.kind == PixelKind::kIndexed) {
      // The nibbles are ORed in, so what the previous row left must go first.
      std::fill(row.begin(), row.end(), png_byte{0});
      for (int x = 0; x < picture.width; ++x) {
        const auto nibble = static_cast<png_byte>(src[x] & 0x0F);
        // The left pixel takes the high nibble: 3 then 10 gives 0x3A.
        row[static_cast<size_t>(x / 2)] |=
            static_cast<png_byte>((x & 1) == 0 ? nibble << 4 : nibble);
      }
    } else {
      for (int x = 0; x < picture.width; ++x) {
        for (int k = 0; k < 3; ++k) row[static_cast<size_t>(x) * 3 + k] = src[x * 4 + k];
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a write error can first show here.
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace gfx::detail
