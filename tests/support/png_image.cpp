/*
 * Reads PNG files with libpng into plain vectors, in two ways. ReadIndexedPng keeps the stored
 * palette indices and refuses other colour types, while ReadRgbPng has libpng convert the input to
 * 8-bit RGB and packs each pixel into one word. Both follow the order libpng needs: open, set the
 * error jump, read the header, request transformations, update the info, then read rows from the
 * top.
 */
#include "png_image.h"

#include <png.h>

#include <cstdio>

namespace regionfx_test {

std::optional<IndexedImage> ReadIndexedPng(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, which then returns non-zero. A damaged
  // file found in a later call therefore ends in this same cleanup, which also accepts null
  // pointers.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Judged by the stored colour type: a grey or RGB image is refused however few colours it has.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  png_set_packing(png);  // one index per byte
  IndexedImage img;
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int count = 0;
  // The table belongs to info, so its entries are copied before the structures are destroyed.
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i) {
    img.palette.push_back((uint32_t{colours[i].red} << 16) | (uint32_t{colours[i].green} << 8) |
                          colours[i].blue);
  }
  // Puts the packing into effect, so a row takes exactly width bytes and can be read straight into
  // its part of pixels. A 4-bit row of 5 pixels is stored in 3 bytes and arrives as 5.
  png_read_update_info(png, info);
  img.pixels.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    png_read_row(png, &img.pixels[static_cast<size_t>(y) * img.width], nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

std::optional<RgbImage> ReadRgbPng(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Together these four bring the supported colour types to three bytes per pixel, which the row
  // buffer below relies on: palettes and low depths are expanded, 16-bit samples cut to 8, alpha
  // dropped and grey tripled. Alpha is not blended, so a transparent pixel keeps its stored
  // colour.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  RgbImage img;
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  std::vector<png_byte> row(static_cast<size_t>(img.width) * 3);
  img.pixels.reserve(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < img.width; ++x) {
      const png_byte* p = &row[static_cast<size_t>(x) * 3];
      img.pixels.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

}  // namespace regionfx_test
