// Capture and replay of screen rectangles as image blocks.
#include <algorithm>
#include <cstring>

#include "clock.h"
#include "display/display.h"
#include "framebuffer.h"
#include "gfx/graph.h"
#include "graph_state.h"
#include "image_block.h"
#include "trace.h"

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

// Packs one screen row into its four planes; pixels off the screen are 0.
void PackRow(int y, int x0, int w, uint8_t* out, size_t plane_bytes) {
  std::memset(out, 0, plane_bytes * 4);
  if (y < 0 || y >= kHeight) return;
  const uint8_t* row = &Frame()[static_cast<size_t>(y) * kWidth];
  int from = std::max(0, -x0);
  int to = std::min(w, kWidth - x0);  // exclusive
  for (int i = from; i < to; ++i) {
    uint8_t c = row[x0 + i];
    if (c == 0) continue;
    size_t byte = static_cast<size_t>(i) >> 3;
    auto bit = static_cast<uint8_t>(0x80 >> (i & 7));
    for (size_t k = 0; k < 4; ++k) {
      if ((c >> k) & 1) out[k * plane_bytes + byte] |= bit;
    }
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
  WriteWord(&block[0], static_cast<uint16_t>(w - 1));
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
  int w = ReadWord(&block[0]) + 1;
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
  for (int r = 0; r < h; ++r, in += plane_bytes * 4) {
    int py = y + r;
    if (py < 0 || py >= kHeight || from >= to) continue;
    uint8_t* row = &Frame()[static_cast<size_t>(py) * kWidth];
    for (int i = from; i < to; ++i) {
      size_t byte = static_cast<size_t>(i) >> 3;
      int shift = 7 - (i & 7);
      uint8_t c = 0;
      for (size_t k = 0; k < 4; ++k)
        c |= static_cast<uint8_t>(((in[k * plane_bytes + byte] >> shift) & 1) << k);
      row[x + i] = Combine(row[x + i], c, mode);
    }
  }
  detail::MarkFrameChanged();
  Pace(static_cast<uint32_t>(size));
}

}  // namespace gfx
