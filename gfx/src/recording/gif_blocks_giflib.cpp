// GIF's blocks written by giflib.
#include <gif_lib.h>

#include <array>
#include <vector>

#include "recording/gif_blocks.h"
#include "recording/gif_lzw.h"

namespace gfx::detail {
namespace {

std::vector<GifColorType> Colours(std::span<const Rgb> table) {
  std::vector<GifColorType> colours;
  colours.reserve(table.size());
  for (const Rgb& c : table) colours.push_back({c.r, c.g, c.b});
  return colours;
}

// giflib writes through Output into whichever buffer the call at hand names.
class GiflibBlocks final : public GifBlocks {
 public:
  ~GiflibBlocks() override {
    if (gif_ == nullptr) return;
    std::vector<uint8_t> ignored;
    sink_ = &ignored;
    EGifCloseFile(gif_, nullptr);
  }

  bool Head(int width, int height, const RgbPalette& global, int colour_bits,
            std::vector<uint8_t>& out) override {
    if (colour_bits < 1 || colour_bits > 8) return false;
    sink_ = &out;
    int error = 0;
    if (gif_ == nullptr) gif_ = EGifOpen(this, &GiflibBlocks::Output, &error);
    if (gif_ == nullptr) return false;
    auto colours = Colours(global);
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    if (map == nullptr) return false;
    EGifSetGifVersion(gif_, true);
    bool ok = EGifPutScreenDesc(gif_, width, height, colour_bits, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop forever, as a browser shows an animation.
    static const unsigned char kApplication[] = "NETSCAPE2.0";
    static const unsigned char kLoop[] = {1, 0, 0};
    return ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_OK &&
           EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK &&
           EGifPutExtensionTrailer(gif_) == GIF_OK;
  }

  bool Control(uint64_t delay, int transparent, std::vector<uint8_t>& out) override {
    if (gif_ == nullptr) return false;
    sink_ = &out;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(delay);
    gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }

  bool Image(const Rect& r, std::span<const Rgb> local, int code_size,
             const std::vector<uint8_t>& lzw, std::vector<uint8_t>& out) override {
    if (gif_ == nullptr) return false;
    if (code_size < kLzwSmallestCodeSize || code_size > kLzwLargestCodeSize) return false;
    sink_ = &out;
    ColorMapObject* map = nullptr;
    if (!local.empty()) {
      // giflib takes tables of 2^n colours only (and refuses the rest).
      auto colours = Colours(local);
      map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
      if (map == nullptr) return false;
    }
    // giflib writes the descriptor and the code size; the blocks go as they are.
    bool ok = EGifPutImageDesc(gif_, r.x, r.y, r.w, r.h, false, map) == GIF_OK;
    if (map != nullptr) GifFreeMapObject(map);
    // giflib keeps a copy of a frame's own table until the next one and never
    // frees the last; the descriptor is written, so the copy goes now.
    if (gif_->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif_->Image.ColorMap);
      gif_->Image.ColorMap = nullptr;
    }
    for (size_t at = 0; ok && at < lzw.size(); at += size_t{lzw[at]} + 1) {
      auto* block = const_cast<GifByteType*>(&lzw[at]);  // giflib only reads it
      ok = (at == 0 ? EGifPutCode(gif_, code_size, block) : EGifPutCodeNext(gif_, block)) == GIF_OK;
    }
    return ok && EGifPutCodeNext(gif_, nullptr) == GIF_OK;
  }

  bool Trailer(std::vector<uint8_t>& out) override {
    if (gif_ == nullptr) return false;
    sink_ = &out;
    int error = 0;
    const bool ok = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    return ok;
  }

 private:
  static int Output(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* self = static_cast<GiflibBlocks*>(gif->UserData);
    self->sink_->insert(self->sink_->end(), bytes, bytes + n);
    return n;
  }

  GifFileType* gif_ = nullptr;
  std::vector<uint8_t>* sink_ = nullptr;
};

}  // namespace

std::unique_ptr<GifBlocks> MakeGifBlocks() { return std::make_unique<GiflibBlocks>(); }

}  // namespace gfx::detail
