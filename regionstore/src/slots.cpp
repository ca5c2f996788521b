#include "slots.h"

#include "gfx/heap.h"

namespace regionstore {

int16_t StoreError = kNoError;
std::string SwapDir;
bool StoreIoFailed = false;
gfx::File StoreFile;
std::array<SlotBuffer, kSlotCount> SlotBuffers;
std::array<ImageHeader, kSlotCount> SlotImages;

void InitStore() {
  SlotBuffers.fill(SlotBuffer{});
  SlotImages.fill(ImageHeader{});
}

bool CheckSlot(int16_t slot) {
  // Negative indexes read as large unsigned numbers and fail the same test.
  if (static_cast<uint16_t>(slot) >= static_cast<uint16_t>(kSlotCount)) {
    StoreError = kSlotOutOfRange;
    return false;
  }
  StoreError = kNoError;
  return true;
}

bool AllocSlotBuffer(int16_t slot, uint16_t size) {
  if (!CheckSlot(slot)) return false;
  SlotBuffer& b = SlotBuffers[slot];
  // The old block goes first, so a failed allocation leaves no buffer at all.
  if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
  b.HeldBytes = 0;
  b.BufSize = 0;
  b.Buf = nullptr;
  // Checked first so that a short heap is an ordinary false result rather than
  // the platform's run-time error.
  if (uint32_t{size} > gfx::MaxAvail()) return false;
  b.Buf = static_cast<uint8_t*>(gfx::GetMem(size));
  b.BufSize = size;
  SlotImages[slot].BufSize = size;
  return true;
}

}  // namespace regionstore
