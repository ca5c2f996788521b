/*
 * Turns BMP bytes into top-to-bottom 0x00RRGGBB pixels and back. DecodeBmp gathers the header
 * fields, masks and palette in a Layout, proves that the pixel data fits, and only then allocates
 * and lets DecodeRow convert row by row. DecodeRow and the little-endian readers check no bounds
 * themselves, so those checks must stay ahead of them. EncodeBmp appends fields strictly in file
 * order, so its sequence of calls is the header layout.
 */
#include "graphics/image_files/bmp_file.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace gfx::detail {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kInfoHeaderSize = 40;
constexpr uint64_t kMasksAt = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiJpeg = 4;
constexpr uint32_t kBiPng = 5;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dpi

// Callers have checked that the field lies inside the input.
uint32_t U16(std::span<const uint8_t> b, uint64_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, uint64_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Width and height are signed in the file; a height of 0xFFFFFFFF reads as -1, one top-down row.
int32_t I32(std::span<const uint8_t> b, uint64_t at) { return static_cast<int32_t>(U32(b, at)); }

// One colour of a masked (16- or 32-bit) pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  // The largest value the channel can hold, 31 for five bits. The default of 1 keeps Of from
  // dividing by zero.
  uint64_t max = 1;

  uint32_t Of(uint32_t pixel) const {
    // 64 bits, because a wide mask times 255 would overflow 32.
    const uint64_t v = (pixel & mask) >> shift;
    // Adding half of max rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31 gives
    // 255.
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

// A mask must be one run of bits inside the pixel.
bool MakeChannel(uint32_t mask, uint32_t bits, Channel& channel) {
  // The bits < 32 test comes first because shifting a 32-bit value by 32 is undefined.
  if (mask == 0 || (bits < 32 && (mask >> bits) != 0)) return false;
  const int shift = std::countr_zero(mask);
  const uint64_t run = mask >> shift;
  // A solid run plus one shares no bits with itself: 0x1F & 0x20 is 0, while a gap as in 5 & 6
  // leaves 4 and is refused.
  if ((run & (run + 1)) != 0) return false;
  channel = {mask, shift, run};
  return true;
}

// What DecodeBmp learns from the headers and DecodeRow needs for each pixel. The palette is used
// up to 8 bits a pixel, the channels at 16 and 32.
struct Layout {
  uint32_t bits = 0;
  bool top_down = false;
  // Bytes from one stored row to the next, padding included.
  uint64_t stride = 0;
  uint64_t pixels_at = 0;
  std::array<uint32_t, 256> palette{};
  uint32_t palette_entries = 0;
  std::array<Channel, 3> channels{};  // red, green, blue
};

// Converts one stored row to width pixels at out. The row must hold at least the unpadded bytes
// for that width.
void DecodeRow(std::span<const uint8_t> row, const Layout& l, uint32_t* out, int32_t width) {
  const auto indexed = [&](uint32_t index) {
    return index < l.palette_entries ? l.palette[index] : 0U;
  };
  const auto masked = [&](uint32_t v) {
    return l.channels[0].Of(v) << 16 | l.channels[1].Of(v) << 8 | l.channels[2].Of(v);
  };
  for (int32_t x = 0; x < width; ++x) {
    const auto ux = static_cast<uint64_t>(x);
    switch (l.bits) {
      case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        out[x] = indexed((row[ux / 8] >> (7 - ux % 8)) & 1U);
        break;
      case 4:
        // Even columns sit in the high half of the byte.
        out[x] = indexed((row[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0x0FU);
        break;
      case 8:
        out[x] = indexed(row[ux]);
        break;
      case 16:
        out[x] = masked(U16(row, ux * 2));
        break;
      case 24:
        // The file stores blue, green, red.
        out[x] = static_cast<uint32_t>(row[ux * 3 + 2] << 16 | row[ux * 3 + 1] << 8 | row[ux * 3]);
        break;
      default:
        out[x] = masked(U32(row, ux * 4));
        break;
    }
  }
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFFU);
  Put16(b, v >> 16);
}

}  // namespace

// Checks run from the signature outwards, so a file of another format is reported as such before
// anything else is judged.
ImageError DecodeBmp(std::span<const uint8_t> bytes, ImagePixels& image,
                     const ImageLimits& limits) {
  image = {};
  const uint64_t size = bytes.size();
  if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') return ImageError::kNotThisFormat;
  // Only the header's own size field is needed yet, the four bytes after the file header.
  if (size < kFileHeaderSize + 4) return ImageError::kTruncated;
  const uint64_t info_size = U32(bytes, kFileHeaderSize);
  if (info_size == 12) return ImageError::kUnsupported;  // the OS/2 core header
  if (info_size < kInfoHeaderSize) return ImageError::kDamaged;
  // With at least 40 header bytes present, the fixed offsets read below, up to byte 49, are inside
  // the input.
  if (kFileHeaderSize + info_size > size) return ImageError::kTruncated;

  const int32_t width = I32(bytes, 18);
  const int32_t height = I32(bytes, 22);
  const uint32_t planes = U16(bytes, 26);
  Layout l;
  l.bits = U16(bytes, 28);
  uint32_t compression = U32(bytes, 30);
  const uint32_t colours_used = U32(bytes, 46);
  // INT32_MIN has no positive counterpart, so std::abs below would overflow on it.
  if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return ImageError::kDamaged;
  if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
    return ImageError::kDamaged;
  if (compression == kBiAlphaBitfields) compression = kBiBitfields;  // alpha is dropped anyway
  if (compression == kBiRle8 || compression == kBiRle4 || compression == kBiJpeg ||
      compression == kBiPng)
    return ImageError::kUnsupported;
  if (compression != kBiRgb && !(compression == kBiBitfields && (l.bits == 16 || l.bits == 32)))
    return ImageError::kDamaged;

  l.top_down = height < 0;
  const int32_t rows = std::abs(height);
  if (width > limits.max_width || rows > limits.max_height ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(rows) > limits.max_pixels)
    return ImageError::kTooLarge;

  // The masks sit right after the 40-byte header: inside a longer header, or
  // appended to a short one.
  uint64_t tables_end = kFileHeaderSize + info_size;
  if (compression == kBiBitfields) {
    // Masks appended to a short header push the palette and pixel area 12 bytes further; in a
    // longer header they are already counted.
    if (info_size == kInfoHeaderSize) tables_end += 12;
    if (kMasksAt + 12 > size) return ImageError::kTruncated;
    for (size_t c = 0; c < 3; ++c) {
      if (!MakeChannel(U32(bytes, kMasksAt + 4 * c), l.bits, l.channels[c]))
        return ImageError::kDamaged;
    }
  } else if (l.bits == 16) {
    // Without masks a 16-bit pixel has five bits a colour: 0x7C00 gives shift 10 and max 31.
    MakeChannel(0x7C00, 16, l.channels[0]);
    MakeChannel(0x03E0, 16, l.channels[1]);
    MakeChannel(0x001F, 16, l.channels[2]);
  } else if (l.bits == 32) {
    MakeChannel(0xFF0000, 32, l.channels[0]);
    MakeChannel(0x00FF00, 32, l.channels[1]);
    MakeChannel(0x0000FF, 32, l.channels[2]);
  }

  l.pixels_at = U32(bytes, 10);
  // Pixel data may start after the tables with a gap, but never inside them. This also keeps the
  // subtraction for the palette room from wrapping.
  if (l.pixels_at < tables_end) return ImageError::kDamaged;
  if (l.bits <= 8) {
    const uint32_t most = 1U << l.bits;
    if (colours_used > most) return ImageError::kDamaged;
    // A palette cut short by the pixel data keeps the entries before it.
    const uint64_t room = (l.pixels_at - tables_end) / 4;
    // Zero colours used means the full palette. An 8-bit file with tables_end 54 and pixels at 94
    // has room for 10 entries, so 10 are kept of the 256 wanted.
    const uint64_t wanted = colours_used == 0 ? most : colours_used;
    l.palette_entries = static_cast<uint32_t>(wanted < room ? wanted : room);
    if (tables_end + 4ULL * l.palette_entries > size) return ImageError::kTruncated;
    for (uint32_t i = 0; i < l.palette_entries; ++i) {
      const uint64_t at = tables_end + 4ULL * i;
      l.palette[i] = static_cast<uint32_t>(bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at]);
    }
  }

  const uint64_t row_bits = static_cast<uint64_t>(width) * l.bits;
  const uint64_t row_bytes = (row_bits + 7) / 8;
  // Stored rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16.
  l.stride = (row_bits + 31) / 32 * 4;
  // The last row counts without its padding, which some files omit.
  const uint64_t needed = (static_cast<uint64_t>(rows) - 1) * l.stride + row_bytes;
  // The first test keeps size - pixels_at from wrapping below zero.
  if (l.pixels_at > size || needed > size - l.pixels_at) return ImageError::kTruncated;

  image.width = width;
  image.height = rows;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
  for (int32_t r = 0; r < rows; ++r) {
    // In a bottom-up file stored row 0 is the lowest, so it lands in image row rows - 1.
    const int32_t y = l.top_down ? r : rows - 1 - r;
    const auto row = bytes.subspan(l.pixels_at + static_cast<uint64_t>(r) * l.stride, row_bytes);
    DecodeRow(row, l, image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
              width);
  }
  return ImageError::kNone;
}

ImageError EncodeBmp(const ImagePixels& image, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!image.Valid()) return ImageError::kBadImage;
  const auto width = static_cast<uint64_t>(image.width);
  const auto height = static_cast<uint64_t>(image.height);
  const uint64_t stride = (width * 3 + 3) / 4 * 4;
  const uint64_t data_size = stride * height;
  const uint64_t file_size = kMasksAt + data_size;
  // The header holds the file size in 32 bits, so a larger file cannot be described.
  if (file_size > UINT32_MAX) return ImageError::kTooLarge;

  bytes.reserve(static_cast<size_t>(file_size));
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(bytes, static_cast<uint32_t>(file_size));
  Put32(bytes, 0);
  Put32(bytes, static_cast<uint32_t>(kMasksAt));
  Put32(bytes, static_cast<uint32_t>(kInfoHeaderSize));
  Put32(bytes, static_cast<uint32_t>(width));
  Put32(bytes, static_cast<uint32_t>(height));
  Put16(bytes, 1);
  Put16(bytes, 24);
  Put32(bytes, kBiRgb);
  Put32(bytes, static_cast<uint32_t>(data_size));
  Put32(bytes, kPixelsPerMetre);
  Put32(bytes, kPixelsPerMetre);
  // Zero palette counts: 24-bit pixels use no palette.
  Put32(bytes, 0);
  Put32(bytes, 0);
  for (uint64_t r = 0; r < height; ++r) {
    // The image's last row goes first, since a positive height means bottom-up.
    const uint32_t* row = image.pixels.data() + (height - 1 - r) * width;
    for (uint64_t x = 0; x < width; ++x) {
      bytes.push_back(static_cast<uint8_t>(row[x]));
      bytes.push_back(static_cast<uint8_t>(row[x] >> 8));
      bytes.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    // Zero bytes fill the row to the stride, one for a width of 5, none for a width of 4.
    bytes.resize(bytes.size() + static_cast<size_t>(stride - width * 3), 0);
  }
  return ImageError::kNone;
}

}  // namespace gfx::detail
