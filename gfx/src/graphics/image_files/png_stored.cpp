/*
 * Builds whole PNG files in memory with the image data left uncompressed. Each encoder first
 * checks the size, then lays out raw rows, each led by a filter byte, and passes them to Assemble.
 * That writes the signature and the chunks in file order, with StoredZlib framing the rows for
 * IDAT and PutChunk closing each chunk with its CRC-32. A refused size comes back as an empty
 * vector.
 */
#include "graphics/image_files/png_stored.h"

#include <array>
#include <string_view>

namespace gfx::detail {
namespace {

// Each entry is the effect of one byte on the CRC, eight bits at once, lowest bit first. Entry 128
// reaches 1 after seven shifts and becomes 0xEDB88320 at the eighth.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, PngCrc32(std::span<const uint8_t>(out).subspan(start)));
}

// The zlib stream of raw in stored blocks of at most 65,535 bytes each.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> raw) {
  constexpr size_t kBlock = 65535;
  std::vector<uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  size_t at = 0;
  // Tested at the end so that empty input still gets the one final block a deflate stream needs.
  // 70,000 bytes make a block of 65,535 and a last one of 4,465.
  do {
    const size_t n = raw.size() - at < kBlock ? raw.size() - at : kBlock;
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    // The length's complement, low byte first like the length itself: 4,465 (0x1171) is stored as
    // 71 11 8E EE.
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
               raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Taken over the raw bytes, not the block headers, and high byte first, unlike the block
  // lengths.
  PutBig32(out, Adler32(raw));
  return out;
}

}  // namespace

// Complementing on the way in and out lets a later call carry on from an earlier result passed as
// crc.
uint32_t PngCrc32(std::span<const uint8_t> bytes, uint32_t crc) {
  uint32_t c = ~crc;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

// The low half is the byte sum, the high half the sum of its running values. From 1, the single
// byte 97 gives 98 in both halves, 0x00620062.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler) {
  constexpr uint32_t kMod = 65521;
  uint32_t a = adler & 0xFFFF;
  uint32_t b = adler >> 16;
  // 5552 bytes is the most that cannot overflow 32 bits before the modulo.
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.size() - at < 5552 ? bytes.size() : at + 5552;
    for (; at < end; ++at) {
      a += bytes[at];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

namespace {
// PNG sizes are below 2^31; the raw rows must fit memory we can address.
bool Writable(uint32_t width, uint32_t height, size_t pixels) {
  constexpr uint32_t kMaxSide = 1u << 16;
  return width != 0 && height != 0 && width <= kMaxSide && height <= kMaxSide &&
         pixels / width >= height;
}

// The file around raw rows: IHDR with the depth and colour type, PLTE where
// there is a palette, the stored IDAT and IEND.
std::vector<uint8_t> Assemble(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour_type,
                              const RgbPalette* palette, std::span<const uint8_t> raw) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});  // deflate, filter 0, no interlace
  PutChunk(out, "IHDR", header);
  if (palette != nullptr) {
    std::vector<uint8_t> colours;
    for (const Rgb& c : *palette) colours.insert(colours.end(), {c.r, c.g, c.b});
    PutChunk(out, "PLTE", colours);
  }
  PutChunk(out, "IDAT", StoredZlib(raw));
  PutChunk(out, "IEND", {});
  return out;
}
}  // namespace

std::vector<uint8_t> EncodeStoredPng(uint32_t width, uint32_t height,
                                     std::span<const uint8_t> pixels, const RgbPalette& palette) {
  if (!Writable(width, height, pixels.size())) return {};
  const size_t row_bytes = (size_t{width} + 1) / 2;
  std::vector<uint8_t> raw;
  raw.reserve((row_bytes + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = pixels.data() + size_t{y} * width;
    raw.push_back(0);  // filter: none
    for (uint32_t x = 0; x < width; x += 2) {
      const uint8_t hi = src[x] & 0x0F;
      // An odd width leaves the last low nibble 0: five pixels take three bytes.
      const uint8_t lo = x + 1 < width ? src[x + 1] & 0x0F : 0;
      raw.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
  }
  return Assemble(width, height, 4, 3, &palette, raw);
}

std::vector<uint8_t> EncodeStoredRgbPng(uint32_t width, uint32_t height,
                                        std::span<const uint32_t> pixels) {
  if (!Writable(width, height, pixels.size())) return {};
  std::vector<uint8_t> raw;
  raw.reserve((size_t{width} * 3 + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* src = pixels.data() + size_t{y} * width;
    raw.push_back(0);  // filter: none
    for (uint32_t x = 0; x < width; ++x) {
      raw.insert(raw.end(), {static_cast<uint8_t>(src[x] >> 16), static_cast<uint8_t>(src[x] >> 8),
                             static_cast<uint8_t>(src[x])});
    }
  }
  return Assemble(width, height, 8, 2, nullptr, raw);
}

}  // namespace gfx::detail
