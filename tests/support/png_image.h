// Reads PNGs written by --screenshot back: palette images as colour indices,
// any image as its colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace regionfx_test {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;    // palette indices, row by row
  std::vector<uint32_t> palette;  // 0xRRGGBB
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// nullopt when the file is missing or not a palette PNG.
std::optional<IndexedImage> ReadIndexedPng(const std::string& path);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Any PNG as its colours (a palette image through its palette); nullopt when
// the file is missing or no PNG.
std::optional<RgbImage> ReadRgbPng(const std::string& path);

}  // namespace regionfx_test
