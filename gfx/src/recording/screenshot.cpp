#include "recording/screenshot.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/framebuffer.h"

namespace gfx::detail {

bool WritePng(const std::string& path, const uint8_t* pixels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::fprintf(stderr, "screenshot %s: cannot write the PNG\n", path.c_str());
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (size_t i = 0; i < 16; ++i) palette[i] = {Palette()[i].r, Palette()[i].g, Palette()[i].b};
  png_set_PLTE(png, info, palette.data(), 16);
  png_write_info(png, info);
  std::vector<png_byte> row(kWidth / 2);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; x += 2) {
      row[static_cast<size_t>(x / 2)] = static_cast<png_byte>((src[x] << 4) | (src[x + 1] & 0x0F));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace gfx::detail
