/*
 * Takes an image block's pixel size from its head, or a default extent when too short.
 */
#include "gfx/graph.h"
#include "graphics/image_block.h"

namespace gfx {

ImageExtent ImageExtentOf(std::span<const uint8_t> block) {
  if (block.size() < detail::kBlockHead) return {};
  return {(block[0] | (block[1] << 8)) + 1, (block[2] | (block[3] << 8)) + 1};
}

}  // namespace gfx
