// The record that describes a slot's image and heads its swap file, and the
// rectangle type the store moves chunks by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace regionstore {

// Inclusive on all sides, signed screen coordinates.
struct Rectangle {
  int16_t X1 = 0;
  int16_t Y1 = 0;
  int16_t X2 = 0;
  int16_t Y2 = 0;

  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

struct ImageHeader {
  uint16_t Id = 0;
  uint16_t BufSize = 0;  // buffer size reloading the file needs
  int16_t X1 = 0;
  int16_t Y1 = 0;
  int16_t X2 = 0;
  int16_t Y2 = 0;
  uint16_t Mode = 0;
  uint16_t StripStep = 0;   // rows (or columns) per strip
  uint16_t StripCount = 0;  // written for the record only, never read back
  uint16_t ImageBytes = 0;  // ImageSize of the whole rectangle, 0xFFFF when too large

  Rectangle Bounds() const { return {X1, Y1, X2, Y2}; }
  friend bool operator==(const ImageHeader&, const ImageHeader&) = default;
};

// ImageBytes of an image whose block is too large for a 16-bit size. No block
// has an odd size, so this never names a real one.
inline constexpr uint16_t kImageTooLarge = 0xFFFF;

inline constexpr std::size_t kHeaderBytes = 20;
using HeaderBytes = std::array<uint8_t, kHeaderBytes>;

// The ten fields as little-endian 16-bit words, in field order.
HeaderBytes PackHeader(const ImageHeader& header);
ImageHeader UnpackHeader(const HeaderBytes& bytes);

}  // namespace regionstore
