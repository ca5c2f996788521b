// Writes the fuzzers' seed corpus with the store's own writer: swap files of
// every transition order, plain and coded, in strips and as one chunk; the
// parameters of stores and recalls; coded records of captured chunks; and raw
// chunks with runs of every kind.
//
// Usage: fuzz_corpus_writer OUTPUT_DIR (the fuzz/corpus folder). Overwrites.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec.h"
#include "gfx/graph.h"
#include "gfx/heap.h"
#include "gfx/testing.h"
#include "regionstore/store.h"
#include "slots.h"
#include "swapfile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void Save(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutWord(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void ReleaseStore() {
  for (regionstore::SlotBuffer& b : regionstore::SlotBuffers) {
    if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
    b = regionstore::SlotBuffer{};
  }
  regionstore::InitStore();
}

// Patterns, text and a few lone pixels: long runs, short runs and zero bytes.
void Paint() {
  for (uint16_t i = 0; i < 12; ++i) {
    gfx::SetFillStyle(i, static_cast<uint16_t>(i + 2));
    gfx::Bar(static_cast<int16_t>(i * 12), 0, static_cast<int16_t>(i * 12 + 11), 99);
  }
  gfx::SetColor(15);
  gfx::OutTextXY(4, 20, "Merge");
  gfx::OutTextXY(4, 60, "Expand");
  for (int16_t k = 0; k < 40; ++k) gfx::PutPixel(static_cast<int16_t>(k * 7 % 140), k, 9);
}

struct SwapSeed {
  const char* name;
  uint16_t mode;
  uint16_t buffer;  // given to the slot before the store; 0: the default
  int16_t x2, y2;   // from 0, 0
  uint8_t choice;   // the fuzzer's buffer choice for the recall
};

// Swap files as the store writes them, each behind the reader fuzzer's three
// leading bytes.
void WriteSwapSeeds(const fs::path& out) {
  const std::string dir =
      (fs::temp_directory_path() / ("regionfx-corpus-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  regionstore::SwapDir = dir + "/";
  const SwapSeed seeds[] = {
      {"pull_down_coded_strips", 0x10, 600, 63, 39, 1},
      {"pull_up_plain_strips", 0x01, 600, 63, 39, 0},
      {"pull_right_coded_strips", 0x12, 400, 47, 31, 2},
      {"pull_left_plain_strips", 0x03, 400, 47, 31, 3},
      {"merge_vertical_coded_strips", 0x14, 500, 71, 40, 4},
      {"expand_vertical_coded_strips", 0x15, 500, 71, 40, 1},
      {"merge_horizontal_plain_strips", 0x06, 300, 40, 23, 2},
      {"expand_horizontal_coded_strips", 0x17, 300, 41, 23, 3},
      {"one_chunk_to_disk_coded", 0x90, 0, 31, 15, 1},
      {"one_chunk_to_disk_plain", 0x85, 0, 15, 7, 0},
      {"expand_single_column", 0x17, 40, 0, 9, 1},
      // Beyond the default buffer: one plain chunk of 32 KB in a 64 KB buffer,
      // and coded strips of nearly 30 KB, read into the largest buffer there is.
      {"one_large_chunk_plain", 0x80, 65535, 639, 100, 5},
      {"large_coded_strips", 0x15, 30000, 639, 203, 5},
  };
  for (const SwapSeed& seed : seeds) {
    gfx::testing::StartGraphics({.transfer_speed = 0});
    ReleaseStore();
    Paint();
    if (seed.buffer != 0) regionstore::AllocSlotBuffer(1, seed.buffer);
    if (!regionstore::StoreRegion(7, 1, 0, 0, seed.x2, seed.y2, seed.mode)) {
      std::fprintf(stderr, "storing %s failed\n", seed.name);
      std::exit(1);
    }
    Bytes bytes{seed.choice, 0x08, 16};
    const Bytes file = Load(regionstore::SwapFileName(7));
    bytes.insert(bytes.end(), file.begin(), file.end());
    Save(out / "swapfile_reader" / seed.name, bytes);
  }
  // An image held in memory and flushed: one chunk whatever its order.
  gfx::testing::StartGraphics({.transfer_speed = 0});
  ReleaseStore();
  Paint();
  regionstore::StoreRegion(7, 1, 0, 0, 47, 23, 0x15);
  regionstore::FlushSlot(1);
  Bytes flushed{1, 0x0A, 0};
  const Bytes file = Load(regionstore::SwapFileName(7));
  flushed.insert(flushed.end(), file.begin(), file.end());
  Save(out / "swapfile_reader" / "flushed_one_chunk", flushed);
  ReleaseStore();
  fs::remove_all(dir);
}

// The store-and-recall fuzzer's parameters: how to recall, the mode word, the
// two buffers, the corners (each taken modulo its span, less 64), a colour and
// bars over the screen.
struct StoreSeed {
  const char* name;
  uint8_t how;
  uint16_t mode, buffer, other_buffer;
  uint16_t x1, y1, x2, y2;
};

void WriteStoreSeeds(const fs::path& out) {
  const StoreSeed seeds[] = {
      {"demo_coded_strips_same_slot", 0, 0x15, 0, 0, 84, 84, 684, 244},
      {"demo_plain_columns_other_slot", 2, 0x02, 0, 3000, 84, 84, 684, 244},
      {"held_in_memory", 0, 0x00, 0, 0, 164, 164, 227, 195},
      {"held_then_flushed_discarded", 5, 0x14, 0, 0, 164, 164, 227, 195},
      {"held_not_on_disk", 3, 0x07, 9000, 600, 64, 64, 163, 163},
      {"off_every_edge", 6, 0x96, 1200, 65535, 0, 0, 767, 300},
      {"largest_buffers", 2, 0x13, 65535, 65535, 64, 64, 703, 263},
      {"one_byte_buffer", 0, 0x11, 1, 0, 100, 100, 400, 140},
  };
  for (const StoreSeed& seed : seeds) {
    Bytes bytes{seed.how};
    for (uint16_t w :
         {seed.mode, seed.buffer, seed.other_buffer, seed.x1, seed.y1, seed.x2, seed.y2}) {
      PutWord(bytes, w);
    }
    bytes.push_back(0x47);
    for (uint8_t k = 0; k < 8; ++k) {
      bytes.insert(bytes.end(), {static_cast<uint8_t>(k * 31), static_cast<uint8_t>(k * 23),
                                 static_cast<uint8_t>(40 + k * 9), static_cast<uint8_t>(20 + k * 5),
                                 static_cast<uint8_t>(k * 37 + 1)});
    }
    Save(out / "store_recall" / seed.name, bytes);
  }
}

// Raw chunks: the format's own examples and captured screen rectangles.
std::vector<std::pair<std::string, Bytes>> Chunks() {
  std::vector<std::pair<std::string, Bytes>> chunks = {
      {"worked_example", {0x05, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
                          0x07, 0x01, 0x02, 0x00, 0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03}},
      {"run_300", Bytes(300, 0x42)},
      {"run_256", Bytes(256, 0x42)},
      {"single_run", Bytes(40, 0x42)},
      {"no_runs", {1, 2, 3, 4, 5, 6}},
  };
  Bytes zeros(255, 0);
  zeros.push_back(1);
  chunks.emplace_back("zeros_then_one", zeros);
  Bytes threes;
  for (int i = 0; i < 3; ++i)
    threes.insert(threes.end(), {0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33});
  chunks.emplace_back("short_and_long_runs", threes);

  gfx::testing::StartGraphics({.transfer_speed = 0});
  Paint();
  const struct {
    const char* name;
    int16_t x1, y1, x2, y2;
  } rects[] = {{"text_band", 0, 16, 63, 31}, {"patterns", 0, 0, 143, 7}, {"column", 5, 0, 6, 99}};
  for (const auto& r : rects) {
    Bytes block(gfx::ImageSize(r.x1, r.y1, r.x2, r.y2));
    gfx::GetImage(r.x1, r.y1, r.x2, r.y2, block);
    chunks.emplace_back(r.name, block);
  }
  return chunks;
}

// Each chunk as is, and coded behind the expansion fuzzer's four words: a
// buffer exactly the chunk's size, and a few bytes more.
void WriteCodecSeeds(const fs::path& out) {
  for (const auto& [name, chunk] : Chunks()) {
    Save(out / "codec_roundtrip" / name, chunk);
    Bytes coded = chunk;
    const regionstore::CodedForm form = regionstore::EncodeInPlace(coded);
    Bytes record;
    PutWord(record, static_cast<uint16_t>(chunk.size() + (name.size() % 3) * 5));
    PutWord(record, static_cast<uint16_t>(chunk.size()));
    PutWord(record, form.StoredBytes);
    PutWord(record, form.CodeStart);
    record.insert(record.end(), coded.begin(), coded.begin() + form.StoredBytes);
    Save(out / "expand" / name, record);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  WriteSwapSeeds(out);
  WriteStoreSeeds(out);
  WriteCodecSeeds(out);
  return 0;
}
