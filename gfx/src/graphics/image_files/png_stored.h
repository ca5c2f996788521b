// A palette or RGB PNG written without a compression library: the image data goes into
// stored (uncompressed) deflate blocks, with the zlib header, Adler-32 and the
// chunks' CRC-32 that every PNG reader checks. Larger than a compressed PNG
// (a 640 x 480 screenshot of 16 colours takes about 154 kB) but exact, small
// and the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/framebuffer.h"

namespace gfx::detail {

// The PNG of a width x height image of 4-bit colour indices, one byte a pixel
// in rows top to bottom (only the low 4 bits of each are used), in the given
// palette. Empty when width or height is 0, pixels is shorter than the image,
// or the image would not fit a PNG.
std::vector<uint8_t> EncodeStoredPng(uint32_t width, uint32_t height,
                                     std::span<const uint8_t> pixels, const RgbPalette& palette);

// The 8-bit RGB PNG of a width x height image of 0x00RRGGBB pixels in rows top
// to bottom. Empty on the same terms.
std::vector<uint8_t> EncodeStoredRgbPng(uint32_t width, uint32_t height,
                                        std::span<const uint32_t> pixels);

// CRC-32 as PNG chunks use it, and zlib's Adler-32.
uint32_t PngCrc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

}  // namespace gfx::detail
