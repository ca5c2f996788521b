// StoreRegion and RecallRegion of the demo rectangle through its swap file, coded
// and in strips, with pacing off, beside the raw cost of writing and reading the
// same number of bytes to a file and copying them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"
#include "regionstore/store.h"

namespace {

constexpr int16_t kX1 = 20, kY1 = 20, kX2 = 620, kY2 = 180;
constexpr uint16_t kId = 1;
constexpr int16_t kSlot = 0;

std::string g_dir;

void Paint() {
  gfx::SetFillStyle(gfx::kXHatchFill, 14);
  gfx::Bar(0, 0, 639, 479);
  gfx::SetColor(15);
  for (int16_t y = 24; y < 180; y += 12) gfx::OutTextXY(24, y, "Expand Horizontal");
}

void StoreAndRecall(benchmark::State& state, uint16_t mode) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  regionstore::InitStore();
  regionstore::SwapDir = g_dir;
  Paint();
  for (auto _ : state) {
    if (!regionstore::StoreRegion(kId, kSlot, kX1, kY1, kX2, kY2, mode) ||
        !regionstore::RecallRegion(kId, kSlot, false)) {
      state.SkipWithError("store or recall failed");
      break;
    }
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * gfx::ImageSize(kX1, kY1, kX2, kY2)));
}

// Writes the image's bytes to a file, reads them back and copies them, through
// the same file layer.
void RawFileAndCopy(benchmark::State& state) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  const uint16_t n = gfx::ImageSize(kX1, kY1, kX2, kY2);
  std::vector<uint8_t> image(n, 0x5A), read(n), copy(n);
  gfx::File file;
  gfx::Assign(file, g_dir + "RAW.BIN");
  for (auto _ : state) {
    uint16_t moved = 0;
    gfx::Rewrite(file);
    gfx::BlockWrite(file, image.data(), n, moved);
    gfx::Close(file);
    gfx::Reset(file);
    gfx::BlockRead(file, read.data(), n, moved);
    gfx::Close(file);
    std::memcpy(copy.data(), read.data(), n);
    benchmark::DoNotOptimize(copy.data());
    if (gfx::IOResult() != 0) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  g_dir = pattern + "/";

  benchmark::RegisterBenchmark("store_recall/coded_strips", StoreAndRecall,
                               uint16_t{regionstore::kModeCoded | regionstore::PullDown});
  benchmark::RegisterBenchmark("store_recall/plain_strips", StoreAndRecall,
                               uint16_t{regionstore::PullDown});
  benchmark::RegisterBenchmark("raw_file_write_read_copy", RawFileAndCopy);
  const int result =
      regionfx_bench::RunWithRatios(argc, argv,
                                    {{"store_recall/coded_strips", "raw_file_write_read_copy"},
                                     {"store_recall/plain_strips", "raw_file_write_read_copy"}});
  std::filesystem::remove_all(pattern);
  return result;
}
