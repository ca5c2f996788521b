// Capture and replay of screen rectangles as image blocks.
#include <algorithm>
#include <cstring>

#include "clock.h"
#include "display/display.h"
#include "framebuffer.h"
#include "gfx/graph.h"
#include "graph_state.h"
#include "image_block.h"
#include "pixel_words.h"
#include "trace.h"

namespace gfx {
namespace {
using detail::Frame;
using detail::kHeight;
using detail::kWidth;

// Low byte first whatever the host's byte order, and p needs no alignment: the bytes 0x34, 0x12
// read as 0x1234.
uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Charges the clock before the display syncs, so Sync runs with the transfer's time already
// counted. GetImage and PutImage pass the size of the whole block, so a clipped image costs as
// much as a visible one.
void Pace(uint32_t bytes) {
  detail::ClockChargeTransfer(bytes);
  detail::CurrentDisplay().Sync(detail::SyncPoint::kDraw);
}

// Room for a row of the widest block that fits 16 bits, in whole groups of 8.
constexpr size_t kMaxRowPixels = 65536;

// Bit k of each of 8 pixels into byte 0 of plane k.
inline void PackPixels8(uint64_t v, uint8_t* out, size_t plane_bytes) {
  // v holds eight pixels, one per byte. Shifting by k brings bit k of each pixel to the bottom of
  // its byte, where the mask keeps it; a pixel of colour 5 thus sets its bit in planes 0 and 2.
  const uint8_t p0 = detail::PixelsToBits(v & detail::kEachPixel);
  const uint8_t p1 = detail::PixelsToBits((v >> 1) & detail::kEachPixel);
  const uint8_t p2 = detail::PixelsToBits((v >> 2) & detail::kEachPixel);
  const uint8_t p3 = detail::PixelsToBits((v >> 3) & detail::kEachPixel);
  out[0] = p0;
  out[plane_bytes] = p1;
  out[2 * plane_bytes] = p2;
  out[3 * plane_bytes] = p3;
}

// Packs one screen row into its four planes; pixels off the screen are 0. A row
// wholly on the screen packs straight from it; the rest goes through a zeroed
// row, so clipping and the unused trailing bits need no case of their own.
void PackRow(int y, int x0, int w, uint8_t* out, size_t plane_bytes) {
  // Must come before the row pointer is formed, since y would index outside the frame.
  if (y < 0 || y >= kHeight) {
    std::memset(out, 0, plane_bytes * 4);
    return;
  }
  const uint8_t* row = &Frame()[static_cast<size_t>(y) * kWidth];
  // from and to count pixels within the block row, not screen columns: x0 = -3 and w = 20 give 3
  // and 20, so the first three pixels stay 0.
  int from = std::max(0, -x0);
  int to = std::min(w, kWidth - x0);  // exclusive
  size_t direct = 0;                  // leading bytes packed straight from the screen
  if (from == 0 && to == w) {
    // Full groups of eight only: w = 20 packs two bytes here and leaves the third, with its four
    // unused bits, to the zeroed row below.
    direct = static_cast<size_t>(w) >> 3;
    for (size_t byte = 0; byte < direct; ++byte) {
      PackPixels8(detail::LoadPixels8(row + (x0 + static_cast<int>(8 * byte))), out + byte,
                  plane_bytes);
    }
    if (direct == plane_bytes) return;
  }
  static uint8_t pixels[kMaxRowPixels + 8];
  // The buffer is static and still holds the previous row, so clipped pixels and trailing bits
  // would show old colours without this.
  std::memset(pixels, 0, plane_bytes * 8);
  // A block wholly to the left or right of the screen gives from >= to, and the difference would
  // turn into a huge size_t.
  if (from < to) std::memcpy(pixels + from, row + (x0 + from), static_cast<size_t>(to - from));
  for (size_t byte = direct; byte < plane_bytes; ++byte) {
    PackPixels8(detail::LoadPixels8(pixels + 8 * byte), out + byte, plane_bytes);
  }
}

// Pixels 8 * byte .. 8 * byte + 7 of one block row from its four planes.
inline uint64_t UnpackPixels8(const uint8_t* in, size_t plane_bytes) {
  // The inverse of PackPixels8: plane k returns to bit k of each pixel.
  return detail::kBitsToPixels[in[0]] | detail::kBitsToPixels[in[plane_bytes]] << 1 |
         detail::kBitsToPixels[in[2 * plane_bytes]] << 2 |
         detail::kBitsToPixels[in[3 * plane_bytes]] << 3;
}

// The result has to stay a 4-bit colour, so the inverted source is masked: 5 becomes 10. A mode
// not listed here stores the source as it is.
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

// Works in 32 bits because the corners may span 65536 pixels, more than int16_t holds. The result
// is 0 for reversed corners and for a block of 65536 bytes or more, and GetImage takes 0 as a
// refusal.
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
  // A refused capture leaves the block untouched and charges no time.
  if (size == 0 || block.size() < size) return;
  int w = x2 - x1 + 1;
  int h = y2 - y1 + 1;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  // The head stores width and height less one, so a width of 65536 still fits its word; PutImage
  // adds the one back.
  WriteWord(&block[0], static_cast<uint16_t>(w - 1));
  WriteWord(&block[2], static_cast<uint16_t>(h - 1));
  WriteWord(&block[4], 0);
  uint8_t* out = &block[detail::kBlockHead];
  for (int r = 0; r < h; ++r, out += plane_bytes * 4) PackRow(y1 + r, x1, w, out, plane_bytes);
  Pace(size);
}

void PutImage(int16_t x, int16_t y, std::span<const uint8_t> block, uint16_t mode) {
  detail::RequireGraphics();
  // The head must be complete before its words can be read.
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
  // The size follows from the head, so a block may be longer than its image but not shorter.
  if (block.size() < size) return;
  auto plane_bytes = static_cast<size_t>((w + 7) / 8);
  int from = std::max(0, -int{x});
  int to = std::min(w, kWidth - x);  // exclusive
  const uint8_t* in = &block[detail::kBlockHead];
  static uint8_t pixels[kMaxRowPixels + 8];
  // in moves on for skipped rows too; otherwise an image cut at the top would start with its first
  // row instead of the first visible one.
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
      // For x = -3 and w = 20, from is 3 and to is 20: group 1 is stored directly, while groups 0
      // and 2 give pixels 3..7 and 16..19 below.
      for (size_t byte = lo; byte < hi; ++byte) {
        detail::StorePixels8(row + (x + static_cast<int>(8 * byte)),
                             UnpackPixels8(in + byte, plane_bytes));
      }
      // The cut groups can only be first and hi. One that is past the end or was already stored is
      // skipped; if both are the same group, the second pass writes the same pixels again.
      for (size_t byte : {first, hi}) {
        if (byte >= last || (byte >= lo && byte < hi)) continue;
        detail::StorePixels8(pixels + 8 * byte, UnpackPixels8(in + byte, plane_bytes));
        const int a = std::max(from, static_cast<int>(8 * byte));
        const int b = std::min(to, static_cast<int>(8 * byte + 8));
        std::memcpy(row + (x + a), pixels + a, static_cast<size_t>(b - a));
      }
      continue;
    }
    for (size_t byte = first; byte < last; ++byte) {
      detail::StorePixels8(pixels + 8 * byte, UnpackPixels8(in + byte, plane_bytes));
    }
    for (int i = from; i < to; ++i) row[x + i] = Combine(row[x + i], pixels[i], mode);
  }
  // Marked before Pace, whose Sync may then find the change.
  detail::MarkFrameChanged();
  Pace(static_cast<uint32_t>(size));
}

}  // namespace gfx
