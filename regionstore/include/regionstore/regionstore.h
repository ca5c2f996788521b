/** @file
 * The region store for C programs: the same operations as regionstore/store.h,
 * under C names. Each returns nonzero on success; on failure the reason is in
 * regionstore_error() (1 a swap-file failure, 2 a slot outside 0..20, 3 a
 * reversed rectangle or one too large for any strip; some failures leave 0). Every operation but regionstore_error and
 * regionstore_set_swap_dir starts the platform first if nothing has. */
#ifndef REGIONFX_REGIONSTORE_C_H
#define REGIONFX_REGIONSTORE_C_H

#include "gfx/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Slots 0 .. REGIONSTORE_SLOT_COUNT - 1. */
#define REGIONSTORE_SLOT_COUNT 21

/** Transition orders: the low three bits of a mode word. */
enum regionstore_orders {
  REGIONSTORE_PULL_DOWN = 0, REGIONSTORE_PULL_UP = 1, REGIONSTORE_PULL_RIGHT = 2,
  REGIONSTORE_PULL_LEFT = 3, REGIONSTORE_MERGE_VERTICAL = 4, REGIONSTORE_EXPAND_VERTICAL = 5,
  REGIONSTORE_MERGE_HORIZONTAL = 6, REGIONSTORE_EXPAND_HORIZONTAL = 7
};
/** Mode word bits beside the order. */
enum regionstore_mode_bits {
  REGIONSTORE_MODE_CODED = 0x10,  /**< run-length code every chunk on disk */
  REGIONSTORE_MODE_TO_DISK = 0x80 /**< to the swap file even when it fits */
};
/** regionstore_error() values. */
enum regionstore_errors {
  REGIONSTORE_NO_ERROR = 0, REGIONSTORE_SWAP_FILE_ERROR = 1, REGIONSTORE_SLOT_OUT_OF_RANGE = 2,
  REGIONSTORE_BAD_RECTANGLE = 3 /**< reversed, or two rows (columns) of it exceed any buffer */
};

/** InitStore: empties both slot tables (no buffers, no images); call once,
 * first, as it releases nothing. */
REGIONFX_API void regionstore_init(void);
/** AllocSlotBuffer: a new buffer of exactly size bytes (1..65535) for slot,
 * losing any image the old one held. 0 for a size outside (the error left as
 * it was), a bad slot (error 2) or a heap too short (error 0, the slot left
 * without a buffer). */
REGIONFX_API int regionstore_alloc_slot_buffer(int slot, unsigned size);
/** FlushSlot: writes the image slot holds in memory to its swap file; the
 * slot holds nothing afterwards, also when the write fails (error 1). */
REGIONFX_API int regionstore_flush_slot(int slot);
/** StoreRegion: saves the screen rectangle (inclusive, x1 <= x2, y1 <= y2)
 * under id in slot with the mode word's order and bits; it stays in the slot's
 * buffer (5000 bytes unless allocated) when smaller, else goes to the swap file
 * SwapDir + "QAV" + five-digit id + ".IMG". */
REGIONFX_API int regionstore_store_region(unsigned id, int slot, int x1, int y1, int x2, int y2,
                                          unsigned mode);
/** RecallRegion: draws image id back where it was saved, from memory at
 * once or from its swap file strip by strip in its transition order; discard
 * drops it (and erases the file). A missing or damaged file gives error 1 and
 * stays. */
REGIONFX_API int regionstore_recall_region(unsigned id, int slot, int discard);
/** StoreError: the code of the last failure (regionstore_errors); reset by every operation on a
 * valid slot. */
REGIONFX_API int regionstore_error(void);
/** SwapDir: put in front of every swap file name as it is, so end a directory
 * with '/'; a copy is kept, and null is "", the current directory. */
REGIONFX_API void regionstore_set_swap_dir(const char* dir);

#ifdef __cplusplus
}
#endif

#endif
