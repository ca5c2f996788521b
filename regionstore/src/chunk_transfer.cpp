#include "chunk_transfer.h"

#include <array>

#include "codec.h"
#include "gfx/file.h"
#include "gfx/graph.h"
#include "slots.h"

namespace regionstore {
namespace {

constexpr uint16_t kPrefixBytes = 4;

bool Coded(int16_t slot) { return (SlotImages[slot].Mode & kModeCoded) != 0; }

void WriteCoded(SlotBuffer& b, uint16_t n) {
  const CodedForm form = EncodeInPlace(b.Bytes().first(n));
  const std::array<uint8_t, kPrefixBytes> prefix{
      static_cast<uint8_t>(form.StoredBytes & 0xFF), static_cast<uint8_t>(form.StoredBytes >> 8),
      static_cast<uint8_t>(form.CodeStart & 0xFF), static_cast<uint8_t>(form.CodeStart >> 8)};
  uint16_t moved = 0;
  // A short prefix would leave the record unreadable, so it counts as well.
  gfx::BlockWrite(StoreFile, prefix.data(), kPrefixBytes, moved);
  if (moved != kPrefixBytes) {
    StoreIoFailed = true;
    return;
  }
  gfx::BlockWrite(StoreFile, b.Buf, form.StoredBytes, moved);
  if (moved != form.StoredBytes) StoreIoFailed = true;
}

void ReadCoded(SlotBuffer& b, uint16_t n) {
  std::array<uint8_t, kPrefixBytes> prefix{};
  uint16_t moved = 0;
  gfx::BlockRead(StoreFile, prefix.data(), kPrefixBytes, moved);
  if (moved != kPrefixBytes) {
    StoreIoFailed = true;
    return;
  }
  const CodedForm form{static_cast<uint16_t>(prefix[0] | prefix[1] << 8),
                       static_cast<uint16_t>(prefix[2] | prefix[3] << 8)};
  // No encoder writes more data than the chunk has; such a record is not read.
  if (form.StoredBytes > n) {
    StoreIoFailed = true;
    return;
  }
  gfx::BlockRead(StoreFile, b.Buf, form.StoredBytes, moved);
  if (moved != form.StoredBytes || !ExpandInPlace(b.Bytes(), n, form)) StoreIoFailed = true;
}

}  // namespace

void ChunkData(int16_t slot, bool writing) {
  SlotBuffer& b = SlotBuffers[slot];
  const Rectangle& r = b.Rect;
  const uint16_t n = gfx::ImageSize(r.X1, r.Y1, r.X2, r.Y2);
  b.HeldBytes = n;
  // A rectangle from a damaged header may ask for more than the buffer holds.
  if (n > b.BufSize || n > kMaxChunkBytes) {
    StoreIoFailed = true;
    return;
  }
  if (Coded(slot)) {
    if (writing) {
      WriteCoded(b, n);
    } else {
      ReadCoded(b, n);
    }
    return;
  }
  uint16_t moved = 0;
  if (writing) {
    gfx::BlockWrite(StoreFile, b.Buf, n, moved);
  } else {
    gfx::BlockRead(StoreFile, b.Buf, n, moved);
  }
  if (moved != n) StoreIoFailed = true;
}

void TransferChunk(int16_t slot, bool writing) {
  SlotBuffer& b = SlotBuffers[slot];
  const Rectangle r = b.Rect;
  if (writing) {
    gfx::GetImage(r.X1, r.Y1, r.X2, r.Y2, b.Bytes());
    ChunkData(slot, true);
  } else {
    ChunkData(slot, false);
    const auto block = b.Bytes().first(b.HeldBytes);
    // A damaged record can rebuild a block of another shape than its chunk, which
    // would draw outside the image.
    const gfx::ImageExtent chunk{int32_t{r.X2} - r.X1 + 1, int32_t{r.Y2} - r.Y1 + 1};
    if (!StoreIoFailed && gfx::ImageExtentOf(block) != chunk) StoreIoFailed = true;
    if (!StoreIoFailed) gfx::PutImage(r.X1, r.Y1, block, gfx::kCopyPut);
  }
  b.HeldBytes = 0;
}

}  // namespace regionstore
