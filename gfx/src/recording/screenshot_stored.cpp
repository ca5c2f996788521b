// Screenshots on Windows through the PNG writer of our own (recording/png_stored.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/frame_view.h"
#include "recording/png_stored.h"
#include "recording/screenshot.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {

namespace {
// This writer holds 16 colours: an RGB frame goes in the nearest of them.
uint8_t Nearest(const Rgb& c, const RgbPalette& palette) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const Rgb& p = palette[static_cast<size_t>(i)];
    const int dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}
}  // namespace

bool WritePng(const std::string& path, const FrameView& picture, const RgbPalette& colours) {
  std::vector<uint8_t> indices;
  std::span<const uint8_t> pixels(picture.pixels, picture.Bytes());
  if (picture.kind == PixelKind::kRgb) {
    indices.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        indices.push_back(Nearest(picture.ColourAt(x, y, colours), colours));
      }
    }
    pixels = indices;
  }
  const std::vector<uint8_t> png = EncodeStoredPng(
      static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height), pixels, colours);
  // The name is UTF-8, as every name of the platform; fopen would read it in
  // the ANSI code page.
  const auto name = WideName(path);
  std::FILE* file = name ? _wfopen(name->c_str(), L"wb") : nullptr;
  if (file == nullptr) {
    std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "screenshot %s: cannot write the PNG\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace gfx::detail
