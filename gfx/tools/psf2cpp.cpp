// Build tool: turns a PSF1 8x8 console font into the C++ array of the built-in font.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

// Reads the whole font into memory, checks its header and size, and only then opens the output, so
// a rejected font leaves an existing output file untouched. Exits with 2 on wrong usage and 1 on a
// bad font or output failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf2cpp FONT.psf OUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> psf((std::istreambuf_iterator<char>(in)), {});
  constexpr unsigned kGlyphs = 256, kHeight = 8, kHeaderSize = 4;
  // At least 4 + 256 * 8 = 2052 bytes are needed. The size is tested first, so an unreadable file,
  // which gives an empty vector, is never indexed.
  if (psf.size() < kHeaderSize + kGlyphs * kHeight || psf[0] != 0x36 || psf[1] != 0x04 ||
      psf[3] != kHeight) {
    std::fprintf(stderr, "psf2cpp: %s is not a PSF1 font of 8-pixel-high glyphs\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated from %s at build time.\n#include \"graphics/fonts/font8x8.h\"\n\n", argv[1]);
  std::fprintf(out, "namespace gfx::detail {\n\nconst uint8_t kFont8x8[256][8] = {\n");
  for (unsigned g = 0; g < kGlyphs; ++g) {
    std::fprintf(out, "    {");
    for (unsigned r = 0; r < kHeight; ++r) {
      // Glyph 65, row 0 is byte 4 + 65 * 8 = 524.
      std::fprintf(out, "0x%02x%s", psf[kHeaderSize + g * kHeight + r],
                   r + 1 < kHeight ? ", " : "");
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\n}  // namespace gfx::detail\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
