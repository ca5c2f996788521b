// Capture and replay of screen rectangles as image blocks.
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/clock.h"
#include "display/display.h"
#include "graphics/framebuffer.h"
#include "gfx/graph.h"
#include "graphics/graph_state.h"
#include "graphics/image_block.h"
#include "graphics/pixel_words.h"
#include "graphics/plane_packing.h"
#include "program/trace.h"

namespace gfx {
namespace {
using detail::Frame;
using detail::kHeight;
using detail::kWidth;

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Pace(uint32_t bytes) {
  detail::ClockChargeTransfer(bytes);
  detail::CurrentDisplay().Sync(detail::SyncPoint::kDraw);
}

// Room for a row of the widest block that fits 16 bits, in whole groups of 8.
constexpr size_t kMaxRowPixels = 65536;

// Packs one screen row into its four planes; pixels off the screen are 0. A row
// wholly on the screen packs straight from it; the rest goes through a zeroed
// row, so clipping and the unused trailing bits need no case of their own.
void PackRow(int y, int x0, int w, uint8_t* out, size_t plane_bytes) {
  if (y < 0 || y >= kHeight) {
    std::memset(out, 0, plane_bytes * 4);
    return;
  }
  const uint8_t* row = &Frame()[static_cast<size_t>(y) * kWidth];
  int from = std::max(0, -x0);
  int to = std::min(w, kWidth - x0);  // exclusive
  size_t direct = 0;                  // leading bytes packed straight from the screen
  if (from == 0 && to == w) {
    direct = static_cast<size_t>(w) >> 3;
    detail::PackPlanes(row + x0, direct, out, plane_bytes);
    if (direct == plane_bytes) return;
  }
  static uint8_t pixels[kMaxRowPixels + 8];
  const auto start = static_cast<int>(8 * direct);
  std::memset(pixels + start, 0, (plane_bytes - direct) * 8);
  from = std::max(from, start);
  if (from < to) std::memcpy(pixels + from, row + (x0 + from), static_cast<size_t>(to - from));
  detail::PackPlanes(pixels + start, plane_bytes - direct, out + direct, plane_bytes);
}

uint8_t Combine(uint8_t dst, uint8_t src, uint16_t mode) {
  switch (mode) {
    case kXorPut:
      return dst ^ src;
    case kOrPut:
      return dst | src;
    case kAndPut:
      return dst & src;
    case kNotPut:
      return static_cast<uint8_t>(~src & 0x0F);
    default:
      return src;
  }
}
}  // namespace

uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  int32_t w = int32_t{x2} - x1 + 1;
  int32_t h = int32_t{y2} - y1 + 1;
  if (w < 1 || h < 1) return 0;
  uint64_t size = detail::BlockBytes(w, h);
  return size >= 65536 ? 0 : static_cast<uint16_t>(size);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> block) {
  detail::RequireGraphics();
  if (detail::Tracing()) detail::TraceCall("GetImage", {x1, y1, x2, y2});
  uint16_t size = ImageSize(x1, y1, x2, y2);
  if (size == 0 || block.size() < size) return;
  int w = x2 - x1 + 1;
  int h = y2 - y1 + 1;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  WriteWord(block.data(), static_cast<uint16_t>(w - 1));
  WriteWord(&block[2], static_cast<uint16_t>(h - 1));
  WriteWord(&block[4], 0);
  uint8_t* out = &block[detail::kBlockHead];
  for (int r = 0; r < h; ++r, out += plane_bytes * 4) PackRow(y1 + r, x1, w, out, plane_bytes);
  Pace(size);
}

void PutImage(int16_t x, int16_t y, std::span<const uint8_t> block, uint16_t mode) {
  detail::RequireGraphics();
  if (block.size() < detail::kBlockHead) {
    if (detail::Tracing())
      detail::TraceRaw("PutImage(" + std::to_string(x) + "," + std::to_string(y) + ",short," +
                       std::to_string(mode) + ")");
    return;
  }
  int w = ReadWord(block.data()) + 1;
  int h = ReadWord(&block[2]) + 1;
  if (detail::Tracing()) {
    detail::TraceRaw("PutImage(" + std::to_string(x) + "," + std::to_string(y) + "," +
                     std::to_string(w) + "x" + std::to_string(h) + "," + std::to_string(mode) +
                     ")");
  }
  uint64_t size = detail::BlockBytes(w, h);
  if (block.size() < size) return;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  int from = std::max(0, -int{x});
  int to = std::min(w, kWidth - x);  // exclusive
  const uint8_t* in = &block[detail::kBlockHead];
  static uint8_t pixels[kMaxRowPixels + 8];
  for (int r = 0; r < h; ++r, in += plane_bytes * 4) {
    int py = y + r;
    if (py < 0 || py >= kHeight || from >= to) continue;
    uint8_t* row = &Frame()[static_cast<size_t>(py) * kWidth];
    auto first = static_cast<size_t>(from) >> 3;
    auto last = static_cast<size_t>(to + 7) >> 3;  // exclusive
    if (mode == kCopyPut) {
      // Whole groups of 8 go straight to the screen; a cut one at either end
      // through pixels.
      const auto lo = static_cast<size_t>(from + 7) >> 3, hi = static_cast<size_t>(to) >> 3;
      if (lo < hi) {
        detail::UnpackPlanes(in + lo, hi - lo, plane_bytes, row + (x + static_cast<int>(8 * lo)));
      }
      for (size_t byte : {first, hi}) {
        if (byte >= last || (byte >= lo && byte < hi)) continue;
        detail::UnpackPlanes(in + byte, 1, plane_bytes, pixels + 8 * byte);
        const int a = std::max(from, static_cast<int>(8 * byte));
        const int b = std::min(to, static_cast<int>(8 * byte + 8));
        std::memcpy(row + (x + a), pixels + a, static_cast<size_t>(b - a));
      }
      continue;
    }
    detail::UnpackPlanes(in + first, last - first, plane_bytes, pixels + 8 * first);
    for (int i = from; i < to; ++i) row[x + i] = Combine(row[x + i], pixels[i], mode);
  }
  detail::MarkFrameChanged();
  Pace(static_cast<uint32_t>(size));
}

}  // namespace gfx

// Plane packing, portable and SSE2.
namespace gfx::detail {
namespace {

// Bit k of each of 8 pixels into byte 0 of plane k.
void PackGroupsPortable(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  for (size_t g = 0; g < groups; ++g) {
    const uint64_t v = LoadPixels8(pixels + 8 * g);
    out[g] = PixelsToBits(v & kEachPixel);
    out[g + plane_bytes] = PixelsToBits((v >> 1) & kEachPixel);
    out[g + 2 * plane_bytes] = PixelsToBits((v >> 2) & kEachPixel);
    out[g + 3 * plane_bytes] = PixelsToBits((v >> 3) & kEachPixel);
  }
}

void UnpackGroupsPortable(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  for (size_t g = 0; g < groups; ++g) {
    StorePixels8(pixels + 8 * g, kBitsToPixels[in[g]] | kBitsToPixels[in[g + plane_bytes]] << 1 |
                                     kBitsToPixels[in[g + 2 * plane_bytes]] << 2 |
                                     kBitsToPixels[in[g + 3 * plane_bytes]] << 3);
  }
}

#if defined(__x86_64__) && defined(__SSE2__)
#define REGIONFX_SSE2_PLANES 1

// 16 pixels at a time. Reversing each group of 8 puts its leftmost pixel where
// movemask makes the top bit; shifting by 7 - k brings bit k of every byte to
// its top, the bits shifted across a byte border never reaching one.
void PackPairSse2(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  const auto p0 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
  const auto p1 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
  const auto p2 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
  const auto p3 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 4)));
  std::memcpy(out, &p0, 2);
  std::memcpy(out + plane_bytes, &p1, 2);
  std::memcpy(out + 2 * plane_bytes, &p2, 2);
  std::memcpy(out + 3 * plane_bytes, &p3, 2);
}

// 32 pixels at a time: the second 16 go into the high half of each byte of the
// first (pixels hold colours in their low 4 bits, the rest is dropped), so one
// reversal serves both, and doubling each byte brings its next bit to the top.
void PackQuadSse2(const uint8_t* pixels, uint8_t* out, size_t plane_bytes) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), low);
  const __m128i b =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16)), low);
  __m128i v = _mm_or_si128(a, _mm_slli_epi16(b, 4));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  // The top half's bits first: groups 2 and 3 of each plane.
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(v));
    const int k = 3 - (i & 3);
    std::memcpy(out + static_cast<size_t>(k) * plane_bytes + (i < 4 ? 2 : 0), &bits, 2);
    v = _mm_add_epi8(v, v);
  }
}

// A last part shorter than the step is packed with the groups before it again.
void PackGroupsSse2(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  if (groups >= 4) {
    for (size_t g = 0;; g += 4) {
      if (g + 4 > groups) g = groups - 4;
      PackQuadSse2(pixels + 8 * g, out + g, plane_bytes);
      if (g + 4 == groups) return;
    }
  }
  if (groups < 2) {
    PackGroupsPortable(pixels, groups, out, plane_bytes);
    return;
  }
  PackPairSse2(pixels, out, plane_bytes);
  if (groups == 3) PackPairSse2(pixels + 8, out + 1, plane_bytes);
}

// Unpacks 8 groups. Each plane byte is spread over the 4 bytes of a 32-bit
// lane, which test its top half (pixels 0-3) against one mask and its bottom
// half (pixels 4-7) against another; the halves of a group are put side by side
// once all four planes are gathered.
void UnpackRunSse2(const uint8_t* in, size_t plane_bytes, uint8_t* pixels) {
  const __m128i top =
      _mm_set_epi8(16, 32, 64, -128, 16, 32, 64, -128, 16, 32, 64, -128, 16, 32, 64, -128);
  const __m128i bottom = _mm_set_epi8(1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8);
  // Pixels 0-3 and 4-7 of groups 0-3, then of groups 4-7.
  __m128i acc[4];
#pragma GCC unroll 4
  for (size_t i = 0; i < 4; ++i) {
    const size_t k = 3 - i;
    const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + k * plane_bytes));
    const __m128i a = _mm_unpacklo_epi8(p, p);
    const __m128i b[2] = {_mm_unpacklo_epi16(a, a), _mm_unpackhi_epi16(a, a)};
#pragma GCC unroll 4
    for (size_t j = 0; j < 4; ++j) {
      const __m128i mask = j % 2 == 0 ? top : bottom;
      // 0 or -1 for each pixel; doubling what is gathered and taking the mask
      // away appends the pixel's bit of this plane.
      const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(b[j / 2], mask), mask);
      acc[j] = i == 0 ? _mm_sub_epi8(_mm_setzero_si128(), set)
                      : _mm_sub_epi8(_mm_add_epi8(acc[j], acc[j]), set);
    }
  }
  const __m128i out[4] = {_mm_unpacklo_epi32(acc[0], acc[1]), _mm_unpackhi_epi32(acc[0], acc[1]),
                          _mm_unpacklo_epi32(acc[2], acc[3]), _mm_unpackhi_epi32(acc[2], acc[3])};
#pragma GCC unroll 4
  for (size_t j = 0; j < 4; ++j) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 16 * j), out[j]);
  }
}

// A run that would pass the end is moved back to end there, redoing a few
// groups with the same result. Runs of 8 groups keep every value in a
// register; runs of 16 would not.
void UnpackGroupsSse2(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  if (groups < 8) {
    UnpackGroupsPortable(in, groups, plane_bytes, pixels);
    return;
  }
  for (size_t g = 0;; g += 8) {
    if (g + 8 > groups) g = groups - 8;
    UnpackRunSse2(in + g, plane_bytes, pixels + 8 * g);
    if (g + 8 == groups) return;
  }
}

bool CpuHasSse2() { return __builtin_cpu_supports("sse2"); }
#endif

struct PlanePaths {
  void (*pack)(const uint8_t*, size_t, uint8_t*, size_t);
  void (*unpack)(const uint8_t*, size_t, size_t, uint8_t*);
};

constexpr PlanePaths kPortablePaths{PackGroupsPortable, UnpackGroupsPortable};

PlanePaths FastestPaths() {
#ifdef REGIONFX_SSE2_PLANES
  if (CpuHasSse2()) return {PackGroupsSse2, UnpackGroupsSse2};
#endif
  return kPortablePaths;
}

PlanePaths& Paths() {
  static PlanePaths paths = FastestPaths();
  return paths;
}

}  // namespace

void PackPlanes(const uint8_t* pixels, size_t groups, uint8_t* out, size_t plane_bytes) {
  Paths().pack(pixels, groups, out, plane_bytes);
}

void UnpackPlanes(const uint8_t* in, size_t groups, size_t plane_bytes, uint8_t* pixels) {
  Paths().unpack(in, groups, plane_bytes, pixels);
}

void UsePortablePlanes(bool portable) { Paths() = portable ? kPortablePaths : FastestPaths(); }

}  // namespace gfx::detail
