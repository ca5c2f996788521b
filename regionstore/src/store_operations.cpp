/*
 * Keeps a screen rectangle in a slot's buffer or in a swap file and draws it back from there. A
 * slot holds one image, so storing, or recalling an image it does not hold, first flushes the held
 * one. That flush must precede the change to the slot's header, because the file name comes from
 * the header's Id.
 */
#include "chunk_transfer.h"
#include "gfx/graph.h"
#include "image_header.h"
#include "regionstore/store.h"
#include "slots.h"
#include "swapfile.h"
#include "wrap16.h"

namespace regionstore {
namespace {

constexpr uint16_t kDefaultBufSize = 5000;

}  // namespace

bool FlushSlot(int16_t slot) {
  if (!CheckSlot(slot)) return false;
  SlotBuffer& b = SlotBuffers[slot];
  if (b.HeldBytes == 0) return true;
  // Rect is the whole held image, so it goes out as one chunk.
  if (OpenSwapFile(slot, true)) ChunkData(slot, true);
  // Cleared whether or not the write worked, so a failed flush also leaves the slot empty.
  b.HeldBytes = 0;
  return CloseSwapFile();
}

bool StoreRegion(uint16_t id, int16_t slot, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 uint16_t mode) {
  if (!CheckSlot(slot)) return false;
  if (!FlushSlot(slot)) return false;
  SlotBuffer& b = SlotBuffers[slot];
  if (b.Buf == nullptr && !AllocSlotBuffer(slot, kDefaultBufSize)) return false;

  ImageHeader& h = SlotImages[slot];
  h.Id = id;
  h.Mode = mode;
  h.X1 = x1;
  h.Y1 = y1;
  h.X2 = x2;
  h.Y2 = y2;
  b.Rect = h.Bounds();
  h.StripStep = UnsignedDiff(y2, y1);
  h.StripCount = 1;
  h.ImageBytes = gfx::ImageSize(x1, y1, x2, y2);
  // A size of 0 becomes the mark 0xFFFF, which no BufSize exceeds, so the test below sends such an
  // image to disk.
  if (h.ImageBytes == 0) h.ImageBytes = kImageTooLarge;

  // Only an image strictly smaller than the buffer stays in memory.
  if ((mode & kModeToDisk) != 0 || b.BufSize <= h.ImageBytes) return SaveToDisk(slot);
  b.HeldBytes = h.ImageBytes;
  gfx::GetImage(x1, y1, x2, y2, b.Bytes());
  return true;
}

bool RecallRegion(uint16_t id, int16_t slot, bool discard) {
  if (!CheckSlot(slot)) return false;
  SlotBuffer& b = SlotBuffers[slot];
  if (SlotImages[slot].Id == id && b.HeldBytes != 0) {
    gfx::PutImage(b.Rect.X1, b.Rect.Y1, b.Bytes().first(b.HeldBytes), gfx::kCopyPut);
    if (discard) b.HeldBytes = 0;
    return true;
  }
  if (!FlushSlot(slot)) return false;
  SlotImages[slot].Id = id;
  return LoadFromDisk(slot, discard);
}

}  // namespace regionstore
