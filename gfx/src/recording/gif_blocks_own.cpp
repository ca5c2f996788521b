// GIF's blocks written by us, byte for byte as giflib writes them.
#include "recording/gif_blocks.h"
#include "recording/gif_lzw.h"

namespace gfx::detail {
namespace {

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutTable(std::vector<uint8_t>& out, std::span<const Rgb> colours) {
  for (const Rgb& c : colours) out.insert(out.end(), {c.r, c.g, c.b});
}

// The size field of a table of n colours: n = 2^(field + 1); -1 for any other n.
int TableField(size_t n) {
  for (int field = 0; field < 8; ++field) {
    if (n == size_t{2} << field) return field;
  }
  return -1;
}

class OwnGifBlocks final : public GifBlocks {
 public:
  bool Head(int width, int height, const RgbPalette& global, int colour_bits,
            std::vector<uint8_t>& out) override {
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
    if (colour_bits < 1 || colour_bits > 8) return false;
    static constexpr uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    Put16(out, width);
    Put16(out, height);
    // A global table of 2^4 colours, the colour resolution; background 0, no
    // aspect ratio.
    out.insert(out.end(), {static_cast<uint8_t>(0x83 | (colour_bits - 1) << 4), 0, 0});
    PutTable(out, global);
    static constexpr uint8_t kLoop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                        'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    out.insert(out.end(), std::begin(kLoop), std::end(kLoop));
    return true;
  }

  bool Control(uint64_t delay, int transparent, std::vector<uint8_t>& out) override {
    if (delay > 0xFFFF || transparent > 255) return false;
    // Disposal 1 (leave the image in place); bit 0 when an index shows through.
    const uint8_t packed = static_cast<uint8_t>(0x04 | (transparent >= 0 ? 1 : 0));
    out.insert(out.end(), {0x21, 0xF9, 4, packed});
    Put16(out, static_cast<int>(delay));
    // Without one the field holds 255, as giflib writes it.
    out.push_back(static_cast<uint8_t>(transparent >= 0 ? transparent : 0xFF));
    out.push_back(0);
    return true;
  }

  bool Image(const Rect& r, std::span<const Rgb> local, int code_size,
             const std::vector<uint8_t>& lzw, std::vector<uint8_t>& out) override {
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > 0xFFFF || r.y + r.h > 0xFFFF) {
      return false;
    }
    const int field = TableField(local.size());
    if ((!local.empty() && field < 0) || code_size < kLzwSmallestCodeSize ||
        code_size > kLzwLargestCodeSize) {
      return false;
    }
    out.push_back(0x2C);
    Put16(out, r.x);
    Put16(out, r.y);
    Put16(out, r.w);
    Put16(out, r.h);
    out.push_back(local.empty() ? 0x00 : static_cast<uint8_t>(0x80 | field));
    PutTable(out, local);
    out.push_back(static_cast<uint8_t>(code_size));
    out.insert(out.end(), lzw.begin(), lzw.end());
    out.push_back(0);
    return true;
  }

  bool Trailer(std::vector<uint8_t>& out) override {
    out.push_back(0x3B);
    return true;
  }
};

}  // namespace

std::unique_ptr<GifBlocks> MakeOwnGifBlocks() { return std::make_unique<OwnGifBlocks>(); }

}  // namespace gfx::detail
