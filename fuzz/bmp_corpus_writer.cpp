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

void Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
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
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 7 * 3; ++i) indices.push_back(i);
  std::vector<uint32_t> palette(16);
  for (uint32_t i = 0; i < 16; ++i) palette[i] = i * 0x111111U;

  BmpLayout one;
  one.bits = 1;
  one.palette = {0, 0xFFFFFF};
  std::vector<uint32_t> bits;
  for (uint32_t v : indices) bits.push_back(v & 1);
  Save(dir / "indexed_1bit", WriteBmp(one, 7, 3, bits));

  BmpLayout four;
  four.bits = 4;
  four.palette = palette;
  four.top_down = true;
  std::vector<uint32_t> nibbles;
  for (uint32_t v : indices) nibbles.push_back(v & 15);
  Save(dir / "indexed_4bit_top_down", WriteBmp(four, 7, 3, nibbles));

  BmpLayout eight;
  eight.bits = 8;
  eight.palette = palette;
  eight.colours_used = 16;
  Save(dir / "indexed_8bit_short_palette", WriteBmp(eight, 7, 3, indices));

  BmpLayout masked;
  masked.bits = 16;
  masked.compression = 3;
  masked.masks = {0xF800, 0x07E0, 0x001F};
  std::vector<uint32_t> words;
  for (uint32_t v : indices) words.push_back(v * 3121 & 0xFFFF);
  Save(dir / "rgb565_bitfields", WriteBmp(masked, 7, 3, words));

  BmpLayout plain24;
  std::vector<uint32_t> colours;
  for (uint32_t v : indices) colours.push_back(v * 0x0A1B2CU & 0xFFFFFF);
  Save(dir / "rgb24", WriteBmp(plain24, 7, 3, colours));

  BmpLayout v5;
  v5.bits = 32;
  v5.compression = 3;
  v5.info_size = 124;
  v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  Save(dir / "rgb32_v5_header", WriteBmp(v5, 7, 3, colours));
  return 0;
}
