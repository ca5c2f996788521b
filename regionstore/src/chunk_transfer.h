// Moving one chunk, the rectangle in the slot's Rect, between screen, slot
// buffer and the open swap file. Failures show only in StoreIoFailed.
#pragma once

#include <cstdint>

namespace regionstore {

// The file side: writes the chunk's bytes from the buffer, or reads them into it,
// plain or run-length coded as the slot's Mode says. Leaves HeldBytes at the
// chunk's size. A record that is short, damaged, or would not fit the buffer sets
// StoreIoFailed, and nothing outside the buffer is read or written. After a coded
// write the buffer no longer holds the image.
void ChunkData(int16_t slot, bool writing);

// Screen and file: captures Rect and writes it, or reads it and, unless
// StoreIoFailed is set, draws it at Rect's top-left corner. Leaves HeldBytes 0.
void TransferChunk(int16_t slot, bool writing);

}  // namespace regionstore
