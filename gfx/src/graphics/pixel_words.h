// Eight 8-bit pixels as one 64-bit word, the leftmost pixel in the low byte on
// every machine, and the tables that turn a row of 8 font or plane bits into
// such a word.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace gfx::detail {

inline uint64_t LoadPixels8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline void StorePixels8(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

inline constexpr uint64_t kEachPixel = 0x0101010101010101ull;

// Pixel i of the word is bit 7 - i of b (leftmost pixel in the top bit), as 0 or 1.
inline constexpr std::array<uint64_t, 256> kBitsToPixels = [] {
  std::array<uint64_t, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) {
    for (std::size_t i = 0; i < 8; ++i) {
      if ((b >> (7 - i)) & 1) t[b] |= uint64_t{1} << (8 * i);
    }
  }
  return t;
}();

// Bit 7 - i of the result is bit 0 of pixel i: the inverse of kBitsToPixels for
// words whose pixels are 0 or 1. The multiply moves pixel i's bit to 63 - i
// without two partial products ever meeting.
inline uint8_t PixelsToBits(uint64_t ones) {
  return static_cast<uint8_t>((ones * 0x8040201008040201ull) >> 56);
}

// The word whose pixel i is pixel (i + shift) mod 8 of w: a pattern word moved to
// start shift pixels further on.
inline uint64_t RotatePixels(uint64_t w, unsigned shift) {
  return std::rotr(w, static_cast<int>(8 * (shift & 7)));
}

// Sets n pixels from p on, pixel i to pixel i mod 8 of word, in wide stores.
inline void FillPixels(uint8_t* p, std::size_t n, uint64_t word) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(word >> (8 * i));
    return;
  }
  if (n < 16) {
    StorePixels8(p, word);
    StorePixels8(p + n - 8, RotatePixels(word, static_cast<unsigned>(n - 8)));
    return;
  }
  // A row of one colour (a solid fill, a pattern row all set or all clear) is
  // what the C library's memset does best.
  if (word == (word & 0xFF) * kEachPixel) {
    std::memset(p, static_cast<int>(word & 0xFF), n);
    return;
  }
  uint8_t two[16];
  StorePixels8(two, word);
  StorePixels8(two + 8, word);
  std::size_t o = 0;
  // Four stores a step while 64 bytes remain: a bar's rows are mostly long.
  for (; o + 64 <= n; o += 64) {
    std::memcpy(p + o, two, 16);
    std::memcpy(p + o + 16, two, 16);
    std::memcpy(p + o + 32, two, 16);
    std::memcpy(p + o + 48, two, 16);
  }
  for (; o + 16 <= n; o += 16) std::memcpy(p + o, two, 16);
  if (o == n) return;
  // The last 16, overlapping what is done, in the phase of their place.
  const uint64_t tail = RotatePixels(word, static_cast<unsigned>(n - 16));
  StorePixels8(two, tail);
  StorePixels8(two + 8, tail);
  std::memcpy(p + n - 16, two, 16);
}

// Sets n 32-bit pixels from p on to v. Where wchar_t is 32 bits wide the C
// library's wmemset does it, in the widest stores the CPU has.
inline void FillPixels32(uint32_t* p, std::size_t n, uint32_t v) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    wchar_t w;
    std::memcpy(&w, &v, sizeof w);
    std::wmemset(reinterpret_cast<wchar_t*>(p), w, n);
  } else {
    uint32_t eight[8];
    for (uint32_t& e : eight) e = v;
    std::size_t o = 0;
    for (; o + 8 <= n; o += 8) std::memcpy(p + o, eight, sizeof eight);
    for (; o < n; ++o) p[o] = v;
  }
}

// Sets n 32-bit pixels from p on to pixel i of eight[(i + phase) % 8], eight
// pixels (32 bytes) a store where n allows.
inline void FillPixels32(uint32_t* p, std::size_t n, const uint32_t (&eight)[8], unsigned phase) {
  uint32_t run[16];
  for (unsigned i = 0; i < 16; ++i) run[i] = eight[(i + phase) & 7];
  std::size_t o = 0;
  for (; o + 8 <= n; o += 8) std::memcpy(p + o, run, 32);
  for (; o < n; ++o) p[o] = run[o & 7];
}

}  // namespace gfx::detail
