// The store's whole state: the slot tables, the status values and the one file
// handle every swap file goes through.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/file.h"
#include "image_header.h"
#include "regionstore/store.h"

namespace regionstore {

// The memory side of a slot.
struct SlotBuffer {
  uint16_t BufSize = 0;    // 0 exactly when Buf is null
  uint8_t* Buf = nullptr;  // a heap block of BufSize bytes
  Rectangle Rect;          // the chunk being moved, or the whole held image
  uint16_t HeldBytes = 0;  // bytes of image held; 0: nothing held

  std::span<uint8_t> Bytes() const { return {Buf, BufSize}; }
};

extern std::array<SlotBuffer, kSlotCount> SlotBuffers;
// The image each slot holds or last dealt with; also the head of its swap file.
extern std::array<ImageHeader, kSlotCount> SlotImages;

// Whether the current or last swap-file operation failed; CloseSwapFile turns it
// into StoreError 1.
extern bool StoreIoFailed;

// At most one swap file is open in it at a time.
extern gfx::File StoreFile;

// True for slots 0..20, clearing StoreError; otherwise StoreError 2.
bool CheckSlot(int16_t slot);

}  // namespace regionstore
