// Capture and replay of screen rectangles as image blocks.
#include <algorithm>
#include <cstring>

#include "console/clock.h"
#include "console/keyboard.h"
#include "display/display.h"
#include "gfx/graph.h"
#include "graphics/call_trace.h"
#include "graphics/canvas.h"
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
  detail::CurrentDisplay().Sync(detail::SyncPoint::kDraw);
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
  uint64_t size = detail::BlockBytes(w, h);
  if (block.size() < size) return;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  // The block's corner on the screen; it is clipped like every drawing.
  const detail::ClipRect clip = detail::CurrentClip();
  const int sx = detail::OriginX() + x;
  const int sy = detail::OriginY() + y;
  int from = std::max(0, clip.x0 - sx);
  int to = std::min(w, clip.x1 + 1 - sx);  // exclusive
  const uint8_t* in = &block[detail::kBlockHead];
  static uint8_t pixels[kMaxRowPixels + 8];
  const int width = detail::FrameWidth();
  for (int r = 0; r < h; ++r, in += plane_bytes * 4) {
    int py = sy + r;
    if (py < clip.y0 || py > clip.y1 || from >= to) continue;
    uint8_t* row = detail::PageRow(py);
    auto first = static_cast<size_t>(from) >> 3;
    auto last = static_cast<size_t>(to + 7) >> 3;  // exclusive
    if (mode == kCopyPut) {
      // Whole groups of 8 go straight to the screen; a cut one at either end
      // through pixels. A cut last group with 8 screen pixels beyond the image
      // goes straight too, and those 8 pixels are put back after it.
      const auto lo = static_cast<size_t>(from + 7) >> 3, hi = static_cast<size_t>(to) >> 3;
      const bool tail = hi < last && lo <= hi && sx + to + 8 <= width;
      uint8_t* const beyond_at = row + (sx + to);
      const uint64_t beyond = tail ? detail::LoadPixels8(beyond_at) : 0;
      const size_t end = hi + (tail ? 1 : 0);
      if (lo < end) {
        detail::UnpackPlanes(in + lo, end - lo, plane_bytes, row + (sx + static_cast<int>(8 * lo)));
      }
      if (tail) detail::StorePixels8(beyond_at, beyond);
      for (size_t byte : {first, hi}) {
        if (byte >= last || (byte >= lo && byte < hi) || (tail && byte == hi)) continue;
        detail::UnpackPlanes(in + byte, 1, plane_bytes, pixels + 8 * byte);
        const int a = std::max(from, static_cast<int>(8 * byte));
        const int b = std::min(to, static_cast<int>(8 * byte + 8));
        std::memcpy(row + (sx + a), pixels + a, static_cast<size_t>(b - a));
      }
      continue;
    }
    detail::UnpackPlanes(in + first, last - first, plane_bytes, pixels + 8 * first);
    for (int i = from; i < to; ++i) row[sx + i] = Combine(row[sx + i], pixels[i], mode);
  }
  detail::MarkFrameChanged();
  Pace(static_cast<uint32_t>(size));
}

}  // namespace gfx
