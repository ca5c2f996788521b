// The blocks of a GIF file around its coded images: the header with the screen
// and its global colour table, the loop extension, each image's graphic control
// and descriptor with its code size and sub-blocks, and the trailer. Two
// writers give the same bytes: one over giflib, and one of our own for builds
// without giflib (Windows). The images are coded elsewhere (gif_lzw.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/changed_rect.h"
#include "graphics/frame_view.h"

namespace gfx::detail {

class GifBlocks {
 public:
  virtual ~GifBlocks() = default;
  // "GIF89a", a width x height screen of 16 colours with the global table, the
  // colour resolution (bits a primary colour, 1..8: 4 for the 16 colours, 8 for
  // RGB frames), and the extension that loops the animation forever.
  virtual bool Head(int width, int height, const RgbPalette& global, int colour_bits,
                    std::vector<uint8_t>& out) = 0;
  // The graphic control of the next image: shown for delay hundredths (at most
  // 65,535), transparent the index shown through, or -1 for none.
  virtual bool Control(uint64_t delay, int transparent, std::vector<uint8_t>& out) = 0;
  // The descriptor of an image at r, with local as its own colour table when
  // not empty (2, 4, 8 ... 256 colours; other sizes are refused), then the
  // code size (2..8) and lzw as it is (sub-blocks, each a length byte and its
  // bytes), then the blocks' terminator.
  virtual bool Image(const Rect& r, std::span<const Rgb> local, int code_size,
                     const std::vector<uint8_t>& lzw, std::vector<uint8_t>& out) = 0;
  virtual bool Trailer(std::vector<uint8_t>& out) = 0;
};

// The writer of this build: giflib where the build has it.
std::unique_ptr<GifBlocks> MakeGifBlocks();
// Ours, in every build that records.
std::unique_ptr<GifBlocks> MakeOwnGifBlocks();

}  // namespace gfx::detail
