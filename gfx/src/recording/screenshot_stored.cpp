// Screenshots on Windows through the PNG writer of our own (recording/png_stored.h).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "graphics/framebuffer.h"
#include "recording/png_stored.h"
#include "recording/screenshot.h"
#include "services/win32/wide_name.h"

namespace gfx::detail {

bool WritePng(const std::string& path, const uint8_t* pixels) {
  const std::vector<uint8_t> png = EncodeStoredPng(
      kWidth, kHeight, std::span<const uint8_t>(pixels, size_t{kWidth} * kHeight), Palette());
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
