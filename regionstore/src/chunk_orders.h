// The sequence of chunk rectangles in which an image moves between screen and
// swap file: one chunk when it fits the buffer, else strips in its transition
// order. The same sequence serves writing and reading.
#pragma once

#include <cstdint>
#include <functional>

#include "image_header.h"
#include "regionstore/store.h"

namespace regionstore {

// Receives each chunk in transfer order; returning false stops the sequence.
using ChunkSink = std::function<bool(const Rectangle& chunk)>;

// True when the image that header describes moves as one chunk when decided
// with decide_size: ImageBytes is at most decide_size and names a real size. An
// image too large for a 16-bit size always goes in strips, whatever the size.
constexpr bool MovesAsOneChunk(const ImageHeader& header, uint16_t decide_size) {
  return header.ImageBytes != kImageTooLarge && header.ImageBytes <= decide_size;
}

// Emits the chunks of the image that header describes: the whole rectangle once
// when MovesAsOneChunk(header, decide_size), else strips of header.StripStep rows (or
// columns, for the orders with bit 1 set) in the order of header.Mode's low three
// bits. Strips are cut without wrapping, so those of an image at the edge of
// the 16-bit plane end there; a header no writer makes (StripStep 0, a reversed
// rectangle) can give an endless or malformed sequence, whose coordinates are
// taken modulo 2^16: callers that read such headers stop it through sink.
void ForEachChunk(const ImageHeader& header, uint16_t decide_size, const ChunkSink& sink);

// True when the orders with this mode cut columns rather than rows.
constexpr bool IsColumnOrder(uint16_t mode) { return (mode & kModeColumns) != 0; }

}  // namespace regionstore
