#include "swapfile.h"

#include <algorithm>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "image_header.h"
#include "slots.h"
#include "transitions.h"
#include "wrap16.h"

namespace regionstore {
namespace {

constexpr std::size_t kIdDigits = 5;

bool WriteHeader(int16_t slot) {
  SlotImages[slot].BufSize = SlotBuffers[slot].BufSize;
  gfx::Rewrite(StoreFile);
  const HeaderBytes bytes = PackHeader(SlotImages[slot]);
  uint16_t moved = 0;
  gfx::BlockWrite(StoreFile, bytes.data(), kHeaderBytes, moved);
  return gfx::IOResult() == gfx::kIoOk && moved == kHeaderBytes;
}

bool ReadHeader(int16_t slot) {
  gfx::Reset(StoreFile);
  // A short read still replaces the leading bytes of the slot's header.
  HeaderBytes bytes = PackHeader(SlotImages[slot]);
  HeaderBytes read{};
  uint16_t moved = 0;
  gfx::BlockRead(StoreFile, read.data(), kHeaderBytes, moved);
  std::copy_n(read.begin(), std::min<std::size_t>(moved, kHeaderBytes), bytes.begin());
  SlotImages[slot] = UnpackHeader(bytes);
  if (gfx::IOResult() != gfx::kIoOk || moved != kHeaderBytes) return false;
  const uint16_t wanted = SlotImages[slot].BufSize;
  // A buffer already as large as the file asks for is used as it is.
  return wanted <= SlotBuffers[slot].BufSize || AllocSlotBuffer(slot, wanted);
}

}  // namespace

std::string PadId(uint16_t id) {
  std::string digits = std::to_string(id);
  digits.insert(0, kIdDigits - std::min(kIdDigits, digits.size()), '0');
  return digits;
}

std::string SwapFileName(uint16_t id) { return SwapDir + "QAV" + PadId(id) + ".IMG"; }

bool OpenSwapFile(int16_t slot, bool writing) {
  // An earlier failure must not count against this operation.
  (void)gfx::IOResult();
  StoreIoFailed = true;
  gfx::Assign(StoreFile, SwapFileName(SlotImages[slot].Id));
  if (!(writing ? WriteHeader(slot) : ReadHeader(slot))) return false;
  StoreIoFailed = false;
  return true;
}

bool CloseSwapFile() {
  gfx::Close(StoreFile);
  if (gfx::IOResult() != gfx::kIoOk) StoreIoFailed = true;
  if (StoreIoFailed) {
    StoreError = kSwapFileError;
    return false;
  }
  return true;
}

bool SaveToDisk(int16_t slot) {
  ImageHeader& h = SlotImages[slot];
  const bool columns = (h.Mode & kModeColumns) != 0;
  const uint16_t extent = columns ? UnsignedDiff(h.X2, h.X1) : UnsignedDiff(h.Y2, h.Y1);
  const uint16_t band = columns ? gfx::ImageSize(h.X1, h.Y1, AddWrap(h.X1, 1), h.Y2)
                                : gfx::ImageSize(h.X1, h.Y1, h.X2, AddWrap(h.Y1, 1));
  // No band size (too large, or a reversed rectangle) leaves no strip to plan.
  if (band == 0) return false;
  if (SlotBuffers[slot].BufSize < band && !AllocSlotBuffer(slot, band)) return false;

  h.StripStep = static_cast<uint16_t>(SlotBuffers[slot].BufSize / band);
  h.StripCount = static_cast<uint16_t>(extent / h.StripStep + (extent % h.StripStep != 0 ? 1 : 0));
  if (OpenSwapFile(slot, true)) RunTransition(slot, true);
  if (CloseSwapFile()) return true;

  gfx::Erase(StoreFile);
  SlotBuffers[slot].HeldBytes = 0;
  // A file that was never created cannot be erased; that is no further failure.
  (void)gfx::IOResult();
  return false;
}

bool LoadFromDisk(int16_t slot, bool erase) {
  if (OpenSwapFile(slot, false)) RunTransition(slot, false);
  if (!CloseSwapFile()) return false;
  if (erase) gfx::Erase(StoreFile);
  return gfx::IOResult() == gfx::kIoOk;
}

}  // namespace regionstore
