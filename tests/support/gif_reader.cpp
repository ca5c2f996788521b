/*
 * Decodes a whole GIF with giflib and replays its images on one canvas, so that each stored frame
 * is the full screen and not just the rectangle its image covers. Two canvases run side by side,
 * one of palette indices and one of resolved colours, since images may bring their own tables. For
 * each image ReadGif draws the pixels that are not transparent, stores copies of both canvases,
 * and only then applies the image's disposal, which prepares the canvas for the next one.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>

namespace regionfx_test {

// Each delay is followed by a space, the last one too: delays of 10 and 5 give "10 5 ".
std::string Gif::Delays() const {
  std::string text;
  for (const GifFrame& f : frames) text += std::to_string(f.delay) + " ";
  return text;
}

int Gif::TotalDelay() const {
  int sum = 0;
  for (const GifFrame& f : frames) sum += f.delay;
  return sum;
}

std::optional<Gif> ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* file = DGifOpenFileName(path.c_str(), &error);
  if (file == nullptr) return std::nullopt;
  if (DGifSlurp(file) != GIF_OK) {
    DGifCloseFile(file, &error);
    return std::nullopt;
  }
  Gif gif;
  gif.width = file->SWidth;
  gif.height = file->SHeight;
  if (file->SColorMap != nullptr) {
    for (int i = 0; i < file->SColorMap->ColorCount; ++i) {
      const GifColorType& c = file->SColorMap->Colors[i];
      gif.palette.push_back(uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue);
    }
  }
  Picture canvas(static_cast<size_t>(gif.width) * gif.height, 0);
  std::vector<uint32_t> colours(canvas.size(), 0);
  for (int i = 0; i < file->ImageCount; ++i) {
    const SavedImage& image = file->SavedImages[i];
    for (int k = 0; k < image.ExtensionBlockCount; ++k) {
      const ExtensionBlock& block = image.ExtensionBlocks[k];
      // The block's data starts with this 11-byte identifier, which has no terminating zero, so
      // the length is checked first and the bytes are compared by count. The loop count itself is
      // not read.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        gif.loops = true;
      }
    }
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock gcb{};
    // Set before the call below because an image without a graphics control block leaves gcb as it
    // is. A zeroed field would make index 0 transparent; this constant is negative and equals no
    // index byte.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(file, i, &gcb);
    const ColorMapObject* table = d.ColorMap != nullptr ? d.ColorMap : file->SColorMap;
    // A transparent pixel leaves what the canvas shows.
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        GifByteType index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        const size_t at = static_cast<size_t>(d.Top + y) * gif.width + d.Left + x;
        canvas[at] = index;
        uint32_t colour = 0;
        // An index beyond the table, or an image with no table at all, is recorded as colour 0
        // while the index canvas keeps the index itself.
        if (table != nullptr && index < table->ColorCount) {
          const GifColorType& c = table->Colors[index];
          colour = uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
        }
        colours[at] = colour;
      }
    }
    gif.frames.push_back({{d.Left, d.Top, d.Width, d.Height},
                          gcb.DelayTime,
                          canvas,
                          colours,
                          d.ColorMap != nullptr ? d.ColorMap->ColorCount : 0});
    // Disposal for the next frame: the area cleared, or the canvas as before.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND || gcb.DisposalMode == DISPOSE_PREVIOUS) {
      // The current frame is already in the list, so the one before it is at size - 2. For the
      // first frame this is empty, and its area is cleared to 0.
      const Picture& before =
          gif.frames.size() >= 2 ? gif.frames[gif.frames.size() - 2].picture : Picture{};
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          size_t at = static_cast<size_t>(d.Top + y) * gif.width + d.Left + x;
          const bool previous = gcb.DisposalMode == DISPOSE_PREVIOUS && !before.empty();
          canvas[at] = previous ? before[at] : 0;
          colours[at] = previous ? gif.frames[gif.frames.size() - 2].colours[at] : 0;
        }
      }
    }
  }
  DGifCloseFile(file, &error);
  return gif;
}

}  // namespace regionfx_test
