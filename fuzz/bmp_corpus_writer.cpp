// Writes the .BMP fuzzer's seeds with the tests' writer: one small bitmap of
// each pixel layout the reader takes. Usage: bmp_corpus_writer OUTPUT_DIR
// (fuzz/corpus/bmp_reader).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_writer.h"

namespace {

// Builds seven-by-three test images in memory and writes each to its own file, replacing one of
// the same name. Each block in main fills a BmpLayout, fits the shared run of pixel numbers to
// that layout's value range with Mapped, and hands WriteBmp's bytes to Save. Save creates no
// folders, so main makes the output directory first.
void Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

template <typename F>
std::vector<uint32_t> Mapped(const std::vector<uint32_t>& values, F f) {
  std::vector<uint32_t> out(values.size());
  for (size_t i = 0; i < values.size(); ++i) out[i] = f(values[i]);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bmp_corpus_writer OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using regionfx_test::BmpLayout;
  using regionfx_test::WriteBmp;
  std::vector<uint32_t> indices(7 * 3);
  // Pixels count 0 to 20; at width 7, the 1-, 8-, 16- and 24-bit rows need padding to a four-byte
  // boundary.
  for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
  std::vector<uint32_t> palette(16);
  // Sixteen even greys, from 0x000000 to 15 * 0x111111 = 0xFFFFFF.
  for (uint32_t i = 0; i < 16; ++i) palette[i] = i * 0x111111U;

  BmpLayout one;
  one.bits = 1;
  one.palette = {0, 0xFFFFFF};
  Save(dir / "indexed_1bit",
       WriteBmp(one, 7, 3, Mapped(indices, [](uint32_t v) { return v & 1; })));

  BmpLayout four;
  four.bits = 4;
  four.palette = palette;
  four.top_down = true;
  Save(dir / "indexed_4bit_top_down",
       WriteBmp(four, 7, 3, Mapped(indices, [](uint32_t v) { return v & 15; })));

  BmpLayout eight;
  eight.bits = 8;
  eight.palette = palette;
  eight.colours_used = 16;
  // The indices go in unmapped, so 16 to 20 lie past the 16 palette entries.
  Save(dir / "indexed_8bit_short_palette", WriteBmp(eight, 7, 3, indices));

  BmpLayout masked;
  masked.bits = 16;
  masked.compression = 3;
  // Compression 3 is BI_BITFIELDS: these masks place 5 red, 6 green and 5 blue bits.
  masked.masks = {0xF800, 0x07E0, 0x001F};
  Save(dir / "rgb565_bitfields",
       WriteBmp(masked, 7, 3, Mapped(indices, [](uint32_t v) { return v * 3121 & 0xFFFF; })));

  BmpLayout plain24;
  const std::vector<uint32_t> colours =
      Mapped(indices, [](uint32_t v) { return v * 0x0A1B2CU & 0xFFFFFF; });
  Save(dir / "rgb24", WriteBmp(plain24, 7, 3, colours));

  BmpLayout v5;
  v5.bits = 32;
  v5.compression = 3;
  // 124 bytes is the BITMAPV5HEADER size, which has the masks inside the header.
  v5.info_size = 124;
  v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  Save(dir / "rgb32_v5_header", WriteBmp(v5, 7, 3, colours));
  return 0;
}
