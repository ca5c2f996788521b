// A build without giflib records with the GIF writer of our own.
#include "recording/gif_blocks.h"

namespace gfx::detail {

std::unique_ptr<GifBlocks> MakeGifBlocks() { return MakeOwnGifBlocks(); }

}  // namespace gfx::detail
