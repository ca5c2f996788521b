// Capture and replay of screen rectangles as image blocks.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/call_trace.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "gfx/graph.h"
#include "graphics/canvas.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"
#include "graphics/graph_state.h"
#include "graphics/image_block.h"
#include "graphics/pixel_words.h"
#include "graphics/plane_packing.h"

namespace gfx {
namespace {

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Pace(uint32_t bytes) {
  // After a break the rest of a transfer goes at once, so the end comes soon.
  if (detail::BreakNoted()) return;
  detail::ClockChargeTransfer(bytes);
  detail::SyncScreen(detail::SyncPoint::kDraw);
}

// Room for a row of the widest block that fits 16 bits, in whole groups of 8.
constexpr size_t kMaxRowPixels = 65536;

// Packs one screen row into its four planes; pixels off the screen are 0. A row
// wholly on the screen packs straight from it; the rest goes through a zeroed
// row, so clipping and the unused trailing bits need no case of their own.
void PackRow(int y, int x0, int w, uint8_t* out, size_t plane_bytes) {
  if (y < 0 || y >= detail::FrameHeight()) {
    std::memset(out, 0, plane_bytes * 4);
    return;
  }
  const uint8_t* row = detail::PageRow(y);
  const int width = detail::FrameWidth();
  int from = std::max(0, -x0);
  int to = std::min(w, width - x0);  // exclusive
  size_t direct = 0;                 // leading bytes packed straight from the screen
  if (from == 0 && to == w) {
    // A cut last group whose pixels past the image still lie on the row packs
    // straight from it too, its unused bits cleared after.
    if (x0 + static_cast<int>(8 * plane_bytes) <= width) {
      detail::PackPlanes(row + x0, plane_bytes, out, plane_bytes);
      const auto keep = static_cast<uint8_t>(0xFF << ((8 - (w & 7)) & 7));
      for (size_t k = 0; k < 4; ++k) out[k * plane_bytes + plane_bytes - 1] &= keep;
      return;
    }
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

detail::PlaneOp PlaneOpOf(uint16_t mode) {
  switch (mode) {
    case kXorPut:
      return detail::PlaneOp::kXor;
    case kOrPut:
      return detail::PlaneOp::kOr;
    case kAndPut:
      return detail::PlaneOp::kAnd;
    case kNotPut:
      return detail::PlaneOp::kNot;
    default:
      return detail::PlaneOp::kCopy;
  }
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

namespace {
uint32_t CombineRgb(uint32_t dst, uint32_t src, uint16_t mode) {
  switch (mode) {
    case kXorPut:
      return dst ^ src;
    case kOrPut:
      return dst | src;
    case kAndPut:
      return dst & src;
    case kNotPut:
      return ~src & detail::kRgbMask;
    default:
      return src;
  }
}

// A run of an RGB block's pixels (their bytes red, green, blue and an unused
// one) onto an RGB frame's, one operation a loop, 4 pixels a step.
using Rgb4 = uint32_t __attribute__((vector_size(16)));

template <uint16_t Mode, typename T>
T CombineRgbWith(T dst, T src) {
  src &= detail::kRgbMask;
  if constexpr (Mode == kXorPut) return dst ^ src;
  if constexpr (Mode == kOrPut) return dst | src;
  if constexpr (Mode == kAndPut) return dst & src;
  if constexpr (Mode == kNotPut) return ~src & detail::kRgbMask;
  return src;
}

template <uint16_t Mode>
void CombineRgbRun(uint32_t* dst, const uint8_t* src, size_t n) {
  if (n < 4) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, src + i * 4, 4);
      dst[i] = CombineRgbWith<Mode>(dst[i], v);
    }
    return;
  }
  // As CombineRun: the last step read first, so that its overlap agrees.
  Rgb4 last_d, last_v;
  std::memcpy(&last_d, dst + n - 4, 16);
  std::memcpy(&last_v, src + (n - 4) * 4, 16);
  for (size_t i = 0; i + 4 <= n; i += 4) {
    Rgb4 d, v;
    std::memcpy(&d, dst + i, 16);
    std::memcpy(&v, src + i * 4, 16);
    d = CombineRgbWith<Mode>(d, v);
    std::memcpy(dst + i, &d, 16);
  }
  last_d = CombineRgbWith<Mode>(last_d, last_v);
  std::memcpy(dst + n - 4, &last_d, 16);
}

using RgbRunOp = void (*)(uint32_t*, const uint8_t*, size_t);

RgbRunOp RgbRunOpOf(uint16_t mode) {
  switch (mode) {
    case kXorPut:
      return CombineRgbRun<kXorPut>;
    case kOrPut:
      return CombineRgbRun<kOrPut>;
    case kAndPut:
      return CombineRgbRun<kAndPut>;
    case kNotPut:
      return CombineRgbRun<kNotPut>;
    default:
      return CombineRgbRun<kCopyPut>;
  }
}

// A pixel of a block: from an RGB block its value, from an indexed one its index.
struct BlockReader {
  const uint8_t* in;
  bool rgb;
  size_t plane_bytes;
  uint32_t At(int r, int i) const {
    if (rgb) {
      const uint8_t* p = in + (static_cast<size_t>(r) * row_pixels + static_cast<size_t>(i)) * 4;
      return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
    const uint8_t* row = in + static_cast<size_t>(r) * plane_bytes * 4;
    const auto byte = static_cast<size_t>(i) >> 3;
    const int bit = 7 - (i & 7);
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
      v |= static_cast<uint32_t>((row[k * plane_bytes + byte] >> bit) & 1) << k;
    return v;
  }
  size_t row_pixels;
};
}  // namespace

uint32_t ImageBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  detail::RequireGraphics();
  if (!detail::RgbFrame()) return ImageSize(x1, y1, x2, y2);
  const int32_t w = int32_t{x2} - x1 + 1;
  const int32_t h = int32_t{y2} - y1 + 1;
  if (w < 1 || h < 1) return 0;
  const uint64_t size = detail::RgbBlockBytes(w, h);
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

namespace {
// GetImage and PutImage in a window: RGB pixels, no pacing.
void GetImageRgb(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint8_t> block) {
  const uint32_t size = ImageBytes(x1, y1, x2, y2);
  if (size == 0 || block.size() < size) return;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  WriteWord(block.data(), static_cast<uint16_t>(w - 1));
  WriteWord(&block[2], static_cast<uint16_t>(h - 1));
  WriteWord(&block[4], detail::kRgbBlockKind);
  const uint32_t* page = detail::ActiveRgbPixels();
  const int width = detail::FrameWidth(), height = detail::FrameHeight();
  const int left = detail::OriginX() + x1, top = detail::OriginY() + y1;
  uint8_t* out = &block[detail::kBlockHead];
  std::memset(out, 0, size - detail::kBlockHead);
  for (int r = 0; r < h; ++r) {
    const int y = top + r;
    if (y < 0 || y >= height) continue;
    const int from = std::max(0, -left), to = std::min(w, width - left);
    const uint32_t* row = page + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint8_t* o = out + static_cast<size_t>(r) * static_cast<size_t>(w) * 4;
    if constexpr (std::endian::native == std::endian::little) {
      // A pixel's bytes in memory are the block's: red, green, blue, 0.
      if (from < to)
        std::memcpy(o + from * 4, row + left + from, static_cast<size_t>(to - from) * 4);
      continue;
    }
    for (int i = from; i < to; ++i) {
      const uint32_t p = row[left + i];
      o[i * 4] = static_cast<uint8_t>(p);
      o[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      o[i * 4 + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  detail::MarkFrameChanged();
}

// Any block into any frame, pixel by pixel; the classic block into the classic
// frame has its own fast path below.
void PutImageConverted(int sx, int sy, int w, int h, const BlockReader& in, uint16_t mode) {
  const detail::ClipRect clip = detail::CurrentClip();
  const int from = std::max(0, clip.x0 - sx), to = std::min(w, clip.x1 + 1 - sx);
  const auto stride = static_cast<size_t>(detail::FrameWidth());
  uint32_t* rgb = detail::ActiveRgbPixels();
  if (std::endian::native == std::endian::little && rgb != nullptr && in.rgb && from < to) {
    // An RGB block into an RGB frame: its rows are the frame's bytes.
    const RgbRunOp run = RgbRunOpOf(mode);
    for (int r = 0; r < h; ++r) {
      const int py = sy + r;
      if (py < clip.y0 || py > clip.y1) continue;
      uint32_t* out = rgb + static_cast<size_t>(py) * stride + static_cast<size_t>(sx + from);
      const uint8_t* src =
          in.in + (static_cast<size_t>(r) * in.row_pixels + static_cast<size_t>(from)) * 4;
      const auto n = static_cast<size_t>(to - from);
      if (mode == kCopyPut) {
        std::memcpy(out, src, n * 4);
        continue;
      }
      run(out, src, n);
    }
    return;
  }
  const detail::RgbPalette& palette = detail::Palette();
  for (int r = 0; r < h; ++r) {
    const int py = sy + r;
    if (py < clip.y0 || py > clip.y1 || from >= to) continue;
    for (int i = from; i < to; ++i) {
      const uint32_t v = in.At(r, i);
      const size_t at = static_cast<size_t>(py) * stride + static_cast<size_t>(sx + i);
      if (rgb != nullptr) {
        const uint32_t src = in.rgb ? v : detail::PixelOf(palette[v & 0x0F]);
        rgb[at] = CombineRgb(rgb[at], src, mode);
      } else {
        uint8_t* page = detail::ActivePixels();
        const uint8_t src = in.rgb ? detail::NearestIndex(v, palette) : static_cast<uint8_t>(v);
        page[at] = Combine(page[at], src, mode);
      }
    }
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
  if (detail::RgbFrame()) return GetImageRgb(x1, y1, x2, y2, block);
  uint16_t size = ImageSize(x1, y1, x2, y2);
  if (size == 0 || block.size() < size) return;
  int w = x2 - x1 + 1;
  int h = y2 - y1 + 1;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  WriteWord(block.data(), static_cast<uint16_t>(w - 1));
  WriteWord(&block[2], static_cast<uint16_t>(h - 1));
  WriteWord(&block[4], 0);
  uint8_t* out = &block[detail::kBlockHead];
  // Viewport coordinates; rows below a smaller mode's screen hold 0 on every page.
  const int left = detail::OriginX() + x1, top = detail::OriginY() + y1;
  for (int r = 0; r < h; ++r, out += plane_bytes * 4) PackRow(top + r, left, w, out, plane_bytes);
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
  const bool rgb_block = ReadWord(&block[4]) == detail::kRgbBlockKind;
  const uint64_t size = rgb_block ? detail::RgbBlockBytes(w, h) : detail::BlockBytes(w, h);
  if (block.size() < size) return;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  if (rgb_block || detail::RgbFrame()) {
    const BlockReader reader{&block[detail::kBlockHead], rgb_block, plane_bytes,
                             static_cast<size_t>(w)};
    PutImageConverted(detail::OriginX() + x, detail::OriginY() + y, w, h, reader, mode);
    detail::MarkFrameChanged();
    if (!detail::RgbFrame()) Pace(static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)));
    return;
  }
  // The block's corner on the screen; it is clipped like every drawing.
  const detail::ClipRect clip = detail::CurrentClip();
  const int sx = detail::OriginX() + x;
  const int sy = detail::OriginY() + y;
  int from = std::max(0, clip.x0 - sx);
  int to = std::min(w, clip.x1 + 1 - sx);  // exclusive
  const uint8_t* in = &block[detail::kBlockHead];
  const int width = detail::FrameWidth();
  // One unpacking for the whole call, which combines as it stores: no row
  // passes through memory twice.
  const detail::UnpackOntoFn onto = detail::UnpackOnto(PlaneOpOf(mode));
  for (int r = 0; r < h; ++r, in += plane_bytes * 4) {
    int py = sy + r;
    if (py < clip.y0 || py > clip.y1 || from >= to) continue;
    uint8_t* row = detail::PageRow(py);
    const auto first = static_cast<size_t>(from) >> 3;
    const auto last = static_cast<size_t>(to + 7) >> 3;  // exclusive
    // Whole groups of 8 go straight onto the screen; a cut one at either end
    // pixel by pixel. A cut last group with 8 screen pixels beyond the image
    // goes straight too, and those 8 pixels are put back after it.
    const auto lo = static_cast<size_t>(from + 7) >> 3, hi = static_cast<size_t>(to) >> 3;
    const bool tail = hi < last && lo <= hi && sx + to + 8 <= width;
    uint8_t* const beyond_at = row + (sx + to);
    const uint64_t beyond = tail ? detail::LoadPixels8(beyond_at) : 0;
    const size_t end = hi + (tail ? 1 : 0);
    if (lo < end) onto(in + lo, end - lo, plane_bytes, row + (sx + static_cast<int>(8 * lo)));
    if (tail) detail::StorePixels8(beyond_at, beyond);
    const auto cut = [&](size_t byte) {
      uint8_t group[8];
      detail::UnpackPlanes(in + byte, 1, plane_bytes, group);
      const int a = std::max(from, static_cast<int>(8 * byte));
      const int b = std::min(to, static_cast<int>(8 * byte + 8));
      for (int i = a; i < b; ++i) {
        uint8_t& p = row[sx + i];
        p = Combine(p, group[i - static_cast<int>(8 * byte)], mode);
      }
    };
    // Each cut group once, also where both ends cut the same one.
    if (first < lo) cut(first);
    if (hi < last && !tail && !(first < lo && hi == first)) cut(hi);
  }
  detail::MarkFrameChanged();
  Pace(static_cast<uint32_t>(size));
}

}  // namespace gfx
