// Screenshots on Windows through the PNG writer of our own (graphics/image_files/png_stored.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/frame_view.h"
#include "graphics/image_files/png_stored.h"
#include "recording/screenshot.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {

// Encodes the whole PNG in memory first, so the file is created or emptied only once the encoder
// has returned.
bool WritePng(const std::string& path, const FrameView& picture, const RgbPalette& colours) {
  std::vector<uint8_t> png;
  if (picture.kind == PixelKind::kRgb) {
    std::vector<uint32_t> rgb;
    rgb.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const Rgb c = picture.ColourAt(x, y, colours);
        // Packed as 0xRRGGBB, row after row from y = 0: red 1, green 2, blue 3 gives 0x010203.
        rgb.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
      }
    }
    png = EncodeStoredRgbPng(static_cast<uint32_t>(picture.width),
                             static_cast<uint32_t>(picture.height), rgb);
  } else {
    png =
        EncodeStoredPng(static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                        std::span<const uint8_t>(picture.pixels, picture.Bytes()), colours);
  }
  // The name is UTF-8, as every name of the platform; fopen would read it in
  // the ANSI code page.
  const auto name = WideName(path);
  // A name that does not convert leaves file null and takes the failure path below without an open
  // being tried.
  std::FILE* file = name ? _wfopen(name->c_str(), L"wb") : nullptr;
  if (file == nullptr) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The close stands first in the test so that it runs after a short write too; its own failure
  // counts because buffered bytes may be written only then.
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "screenshot %s: cannot write the PNG\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace gfx::detail
