// Swap files: one per image id, a 20-byte ImageHeader followed by the image's
// chunk records in transition order, nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace regionstore {

// The id in decimal, zero-padded to 5 characters.
std::string PadId(uint16_t id);

// SwapDir + "QAV" + PadId(id) + ".IMG".
std::string SwapFileName(uint16_t id);

// Opens the swap file of SlotImages[slot].Id through StoreFile and transfers the
// header: writing creates or empties it and writes the slot's header with
// BufSize refreshed from the buffer; reading opens it read-only, replaces the
// slot's header with the file's (as far as it was read) and, only when the
// header's chunk plan fits, grows the buffer when the file asks for a larger
// one. Only a regular file, never a link, is opened. First takes the lock on
// the swap directory (held until the program ends); a directory another process
// holds fails the open, with one line on stderr naming it and, where the system
// tells, that process. True when all of that succeeded, which clears
// StoreIoFailed. Call CloseSwapFile afterwards in every case.
bool OpenSwapFile(int16_t slot, bool writing);

// Closes StoreFile. False with StoreError 1 when anything failed since
// OpenSwapFile began, the close included; StoreError is untouched otherwise.
bool CloseSwapFile();

// Writes the image that SlotImages[slot] describes from the screen to its swap
// file, in strips of whole two-row (two-column) bands that fit the buffer, and
// sets StripStep and StripCount. False with StoreError left as it was when the
// band cannot be sized or the buffer cannot grow to one band (no file touched);
// false with StoreError 1 when writing it failed, and the file erased when this
// call had created or emptied it (one it could not open stays as it was).
// Leaves nothing held.
bool SaveToDisk(int16_t slot);

// Reads the swap file of SlotImages[slot].Id and draws it chunk by chunk, then
// erases it when erase is set. False with StoreError 1 when reading failed (the
// file is kept); false with StoreError untouched when only the erase failed.
bool LoadFromDisk(int16_t slot, bool erase);

}  // namespace regionstore
