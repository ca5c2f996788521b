// Writes .BMP files of every layout the reader takes (and some it refuses),
// for tests and fuzz seeds: pixel values go in as the file stores them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace regionfx_test {

struct BmpLayout {
  uint16_t bits = 24;
  bool top_down = false;
  uint32_t compression = 0;         // 0 BI_RGB, 3 BI_BITFIELDS
  uint32_t info_size = 40;          // 40, or 108 / 124 for the V4 / V5 headers
  std::array<uint32_t, 3> masks{};  // red, green, blue, for BI_BITFIELDS
  std::vector<uint32_t> palette;    // 0x00RRGGBB, for 1..8 bits
  uint32_t colours_used = 0;        // the header field as written
};

// values: width * height, rows top to bottom; a palette index for 1..8 bits,
// the stored word for 16 and 32 bits, 0x00RRGGBB for 24.
inline std::vector<uint8_t> WriteBmp(const BmpLayout& l, int32_t width, int32_t height,
                                     const std::vector<uint32_t>& values) {
  std::vector<uint8_t> b;
  auto put = [&b](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const bool masks_after = l.compression == 3 && l.info_size == 40;
  const uint32_t tables = (masks_after ? 12 : 0) + 4 * static_cast<uint32_t>(l.palette.size());
  const uint32_t offset = 14 + l.info_size + tables;
  const uint32_t stride = (static_cast<uint32_t>(width) * l.bits + 31) / 32 * 4;
  b.push_back('B');
  b.push_back('M');
  put(offset + stride * static_cast<uint32_t>(height), 4);
  put(0, 4);
  put(offset, 4);
  put(l.info_size, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(l.top_down ? -height : height), 4);
  put(1, 2);
  put(l.bits, 2);
  put(l.compression, 4);
  put(stride * static_cast<uint32_t>(height), 4);
  put(2835, 4);
  put(2835, 4);
  put(l.colours_used, 4);
  put(0, 4);
  if (l.info_size > 40) {
    for (uint32_t m : l.masks) put(m, 4);
    b.resize(14 + l.info_size, 0);
  } else if (masks_after) {
    for (uint32_t m : l.masks) put(m, 4);
  }
  for (uint32_t c : l.palette) put(c, 4);  // B, G, R, 0 in file order
  for (int32_t r = 0; r < height; ++r) {
    const int32_t y = l.top_down ? r : height - 1 - r;
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v =
          values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      const auto ux = static_cast<uint32_t>(x);
      const uint32_t bit = ux * l.bits;
      if (l.bits < 8) {
        const uint32_t shift = 8 - l.bits - bit % 8;
        row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (v << shift));
      } else {
        for (uint32_t i = 0; i < l.bits / 8U; ++i)
          row[bit / 8 + i] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

}  // namespace regionfx_test
