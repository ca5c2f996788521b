// Writes the .CHR fuzzer's seeds, fonts made by the tests' writer: the small
// test font, one starting at another code with a header of another size, and
// one without a space. Usage: chr_corpus_writer OUTPUT_DIR (fuzz/corpus/chr_font).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chr_font_writer.h"

namespace {

void Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: chr_corpus_writer OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using regionfx_test::SmallChrFont;
  Save(dir / "small_font", regionfx_test::WriteChrFont(SmallChrFont()));

  auto shifted = SmallChrFont();
  shifted.first = 'a';
  shifted.header_size = 0x60;
  shifted.description = "PK font";
  Save(dir / "lower_case_short_header", regionfx_test::WriteChrFont(shifted));

  auto spaceless = SmallChrFont();
  spaceless.glyphs.erase(spaceless.glyphs.begin());
  spaceless.first = '!';
  spaceless.ascender = 40;
  spaceless.descender = -20;
  spaceless.baseline = -3;
  Save(dir / "no_space_tall", regionfx_test::WriteChrFont(spaceless));
  return 0;
}
