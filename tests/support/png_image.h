// Reads a palette PNG written by --screenshot back into colour indices.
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

}  // namespace regionfx_test
