// Running an image's chunks between screen and swap file in its transition order.
#pragma once

#include <cstdint>

#include "image_header.h"

namespace regionstore {

// True when the chunks that header gives, deciding one-chunk-or-strips by its own
// BufSize, each lie inside its rectangle, cover each row (column) once in total
// count, and have an ImageSize of 1..buffer_size. Every header a writer makes
// passes; a damaged one may not. Always ends, whatever the header holds.
bool ChunkPlanFits(const ImageHeader& header, uint16_t buffer_size);

// Moves every chunk of the image in SlotImages[slot] through TransferChunk, in
// the same order for writing and reading. The swap file is open behind its
// header. The decision between one chunk and strips uses the header's BufSize,
// the size the writer decided with. A header whose chunks would not fit the
// slot's buffer moves nothing and sets StoreIoFailed.
void RunTransition(int16_t slot, bool writing);

}  // namespace regionstore
