/// @file
/// The region store: saves rectangles of the graphics screen under numeric image
/// ids in 21 slots, in a slot's memory buffer or in a swap file per id, and puts
/// them back, strip by strip in the transition order chosen when they were saved.
///
/// Nothing here throws or ends the program. Every operation returns true on
/// success; on false the reason is in StoreError (some failures leave 0 there).
/// Single-threaded and not re-entrant.
#pragma once

#include <gfx/export.h>

#include <cstdint>
#include <string>

namespace regionstore {

inline constexpr int16_t kSlotCount = 21;  ///< slots 0..20

/// Transition order: the low three bits of a mode word. Orders 2, 3, 6 and 7 move
/// column strips, the others row strips.
enum TransitionOrder : uint16_t {
  PullDown = 0,
  PullUp = 1,
  PullRight = 2,
  PullLeft = 3,
  MergeVertical = 4,
  ExpandVertical = 5,
  MergeHorizontal = 6,
  ExpandHorizontal = 7,
};

/// Mode word bits; the others are kept and stored but mean nothing.
inline constexpr uint16_t kModeOrderMask = 0x07;
inline constexpr uint16_t kModeColumns = 0x02;  ///< part of the order: column strips
inline constexpr uint16_t kModeCoded = 0x10;    ///< run-length code every chunk on disk
inline constexpr uint16_t kModeToDisk = 0x80;   ///< write to the swap file even when it fits

/// StoreError values.
inline constexpr int16_t kNoError = 0;         ///< no error
inline constexpr int16_t kSwapFileError = 1;   ///< a swap-file operation failed
inline constexpr int16_t kSlotOutOfRange = 2;  ///< a slot outside 0..20
/// A rectangle the store cannot take: reversed (x2 < x1 or y2 < y1), or one no
/// strip of which fits a buffer, as two of its rows (columns, for the column
/// orders) need an image block of 65,536 bytes or more: more than 65,528
/// columns (more than 16,382 rows).
inline constexpr int16_t kBadRectangle = 3;

/// Code of the last failure (kNoError, kSwapFileError, kSlotOutOfRange,
/// kBadRectangle). Every
/// operation given a valid slot resets it to 0 first. 0 at program start.
extern REGIONFX_API int16_t StoreError;

/// Put in front of every swap file name unchanged, so a directory must end with
/// its separator. Empty at program start: the current directory. Swap files are
/// named SwapDir + "QAV" + five-digit id + ".IMG"; a whole name longer than 79
/// characters cannot be opened, and operations on it fail with kSwapFileError.
/// Only regular files are opened there, never through a symbolic link, and a
/// file with a second hard link is never written. The first file operation in a
/// directory takes an advisory lock on it (flock on the directory itself, held
/// until the program ends); while another process holds it, every file
/// operation there fails at once with kSwapFileError and one line on stderr
/// naming the directory and, where the system tells, that process.
extern REGIONFX_API std::string SwapDir;

/// Empties both slot tables: no slot has a buffer or holds an image, every id is
/// 0. Call once at start, before any other operation. Releases nothing, so call
/// it only while no buffers exist or after the heap itself was reset.
REGIONFX_API void InitStore();

/// Gives slot a new buffer of exactly size bytes (size >= 1), releasing the old
/// one first, so an image held in it is lost either way. False with StoreError 2
/// for a bad slot; false with StoreError 0 and the slot left without a buffer
/// when the heap's largest free block is smaller than size.
REGIONFX_API bool AllocSlotBuffer(int16_t slot, uint16_t size);

/// Writes the image slot holds in memory to its id's swap file as one piece; true
/// at once when nothing is held. The slot holds nothing afterwards, also on
/// failure (StoreError 1), when the image is lost.
REGIONFX_API bool FlushSlot(int16_t slot);

/// Saves the rectangle (inclusive, x1 <= x2, y1 <= y2, not clipped) under id in
/// slot with the mode word's order and bits. First flushes what slot holds and
/// gives it a 5000-byte buffer if it has none. An image strictly smaller than the
/// buffer stays in memory unless mode has kModeToDisk; any other goes to its swap
/// file at once, in strips when larger than the buffer. A failed swap file write
/// (StoreError 1) erases the file when this call created or emptied it; one it
/// could not open stays as it was. A heap too short for a buffer gives false
/// with StoreError 0 and the slot without a buffer. Any rectangle of the 16-bit
/// plane can be stored, its edges included; a reversed one, or one too large
/// for any strip, gives false with kBadRectangle, touching no file.
REGIONFX_API bool StoreRegion(uint16_t id, int16_t slot, int16_t x1, int16_t y1, int16_t x2,
                              int16_t y2, uint16_t mode);

/// Draws image id back where it was saved: at once when slot holds it in memory
/// (dropping it there when discard is set), otherwise from its swap file, strip by
/// strip in its transition order, after flushing whatever else slot holds. The
/// swap file is opened for reading only, so a read-only one is recalled too. With
/// discard the swap file is erased after a successful read. A missing, short or
/// damaged file gives false with StoreError 1 and keeps the file; a header whose
/// chunks would not fit is refused before the slot's buffer grows for it, and a
/// buffer grown for a file whose recall then fails is given back to its old size
/// (none, when it had none). A failed erase gives false with StoreError 0 after
/// drawing.
REGIONFX_API bool RecallRegion(uint16_t id, int16_t slot, bool discard);

}  // namespace regionstore
