#include "transitions.h"

#include "chunk_orders.h"
#include "chunk_transfer.h"
#include "gfx/graph.h"
#include "slots.h"

namespace regionstore {

bool ChunkPlanFits(const ImageHeader& header, uint16_t buffer_size) {
  const Rectangle image = header.Bounds();
  const bool strips = !MovesAsOneChunk(header, header.BufSize);
  const bool columns = strips && IsColumnOrder(header.Mode);
  const int32_t lo = columns ? image.X1 : image.Y1;
  const int32_t hi = columns ? image.X2 : image.Y2;
  // Each sound chunk covers at least one row, so a sound sequence has at most
  // `rows` chunks; stopping beyond that ends even a sequence that never would.
  const int32_t rows = hi - lo + 1;
  int32_t chunks = 0;
  int32_t covered = 0;
  bool sound = rows >= 1;
  ForEachChunk(header, header.BufSize, [&](const Rectangle& r) {
    const int32_t a = columns ? r.X1 : r.Y1;
    const int32_t b = columns ? r.X2 : r.Y2;
    const uint16_t size = gfx::ImageSize(r.X1, r.Y1, r.X2, r.Y2);
    if (++chunks > rows || a < lo || b > hi || a > b || size == 0 || size > buffer_size) {
      sound = false;
    } else {
      covered += b - a + 1;
    }
    return sound;
  });
  return sound && covered == rows;
}

void RunTransition(int16_t slot, bool writing) {
  const ImageHeader& header = SlotImages[slot];
  SlotBuffers[slot].Rect = header.Bounds();
  if (!ChunkPlanFits(header, SlotBuffers[slot].BufSize)) {
    StoreIoFailed = true;
    return;
  }
  ForEachChunk(header, header.BufSize, [slot, writing](const Rectangle& r) {
    SlotBuffers[slot].Rect = r;
    TransferChunk(slot, writing);
    return true;
  });
}

}  // namespace regionstore
