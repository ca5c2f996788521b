// StoreRegion + RecallRegion through the swap file (row strips, coded and plain,
// pacing off) of the demo rectangle and of the whole screen, beside the raw floor
// of the same work: GetImage and PutImage of the same strips and writing and
// reading the same strips' bytes through the same file layer. Then the
// whole-screen recall for buffers of 1 KB to 64 KB, beside its own floor: the
// swap file's records read as a recall reads them, and the strips drawn.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"
#include "regionstore/store.h"

namespace {

struct Area {
  const char* name;
  int16_t x1, y1, x2, y2;
};
constexpr Area kDemo{"demo", 20, 20, 620, 180};
constexpr Area kScreen{"screen", 0, 0, 639, 479};
constexpr uint16_t kId = 1;
constexpr int16_t kSlot = 0;
constexpr uint16_t kDefaultBuffer = 5000;
constexpr uint16_t kCoded = regionstore::kModeCoded | regionstore::PullDown;

std::string g_dir;

// The winstack background with text over it.
void Paint() {
  gfx::SetFillStyle(gfx::kXHatchFill, 15);
  gfx::Bar(0, 0, 639, 479);
  gfx::SetColor(14);
  for (int16_t y = 24; y < 470; y += 12) gfx::OutTextXY(24, y, "Expand Horizontal");
}

void Start(uint16_t buffer) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  regionstore::InitStore();
  regionstore::SwapDir = g_dir;
  regionstore::AllocSlotBuffer(kSlot, buffer);
  Paint();
}

// The row strips the store plans for a buffer: as many rows per strip as the
// buffer holds two-row bands.
struct Strip {
  int16_t y1, y2;
  uint16_t bytes;
};
std::vector<Strip> Strips(const Area& a, uint16_t buffer) {
  const uint16_t band = gfx::ImageSize(a.x1, a.y1, a.x2, static_cast<int16_t>(a.y1 + 1));
  const int step = buffer / band;
  std::vector<Strip> out;
  for (int y = a.y1; y <= a.y2; y += step) {
    const auto y2 = static_cast<int16_t>(std::min<int>(y + step - 1, a.y2));
    out.push_back(
        {static_cast<int16_t>(y), y2, gfx::ImageSize(a.x1, static_cast<int16_t>(y), a.x2, y2)});
  }
  return out;
}

void Items(benchmark::State& state, std::size_t strips) {
  state.counters["items_per_iteration"] = static_cast<double>(strips);
  state.counters["strips"] = static_cast<double>(strips);
  state.counters["us_per_strip"] = benchmark::Counter(
      static_cast<double>(strips) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void StoreAndRecall(benchmark::State& state, Area a, uint16_t mode) {
  Start(kDefaultBuffer);
  for (auto _ : state) {
    if (!regionstore::StoreRegion(kId, kSlot, a.x1, a.y1, a.x2, a.y2,
                                  mode | regionstore::kModeToDisk) ||
        !regionstore::RecallRegion(kId, kSlot, false)) {
      state.SkipWithError("store or recall failed");
      break;
    }
  }
  Items(state, Strips(a, kDefaultBuffer).size());
}

// The same strips captured, written, read back and drawn, with nothing between.
void RawFloor(benchmark::State& state, Area a, uint16_t buffer, bool with_store) {
  Start(buffer);
  const std::vector<Strip> strips = Strips(a, buffer);
  std::vector<uint8_t> block(buffer);
  gfx::File file;
  gfx::Assign(file, g_dir + "RAW.BIN");
  uint16_t moved = 0;
  if (!with_store) {
    // The file the reads come from, written once.
    gfx::Rewrite(file);
    for (const Strip& s : strips) {
      gfx::GetImage(a.x1, s.y1, a.x2, s.y2, block);
      gfx::BlockWrite(file, block.data(), s.bytes, moved);
    }
    gfx::Close(file);
  }
  for (auto _ : state) {
    if (with_store) {
      gfx::Rewrite(file);
      for (const Strip& s : strips) {
        gfx::GetImage(a.x1, s.y1, a.x2, s.y2, block);
        gfx::BlockWrite(file, block.data(), s.bytes, moved);
      }
      gfx::Close(file);
    }
    gfx::Reset(file);
    for (const Strip& s : strips) {
      gfx::BlockRead(file, block.data(), s.bytes, moved);
      gfx::PutImage(a.x1, s.y1, std::span(block).first(s.bytes), gfx::kCopyPut);
    }
    gfx::Close(file);
    if (gfx::IOResult() != 0) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  Items(state, strips.size());
}

// A fresh start with the whole screen stored to its swap file, coded.
bool StoreScreen(benchmark::State& state, uint16_t buffer) {
  Start(buffer);
  if (regionstore::StoreRegion(kId, kSlot, kScreen.x1, kScreen.y1, kScreen.x2, kScreen.y2,
                               kCoded | regionstore::kModeToDisk)) {
    return true;
  }
  state.SkipWithError("store failed");
  return false;
}

// Whole-screen recall only: stored once, recalled again and again.
void Recall(benchmark::State& state, uint16_t buffer) {
  if (!StoreScreen(state, buffer)) return;
  for (auto _ : state) {
    if (!regionstore::RecallRegion(kId, kSlot, false)) {
      state.SkipWithError("recall failed");
      break;
    }
  }
  Items(state, Strips(kScreen, buffer).size());
}

// The raw floor of a whole-screen recall: the swap file's own bytes read the
// way a recall reads them, through the same file layer (the header, then each
// record's 4-byte prefix and its data), and the same strips drawn from copies
// taken beforehand. What a recall spends beyond this is the store's own work.
void RecordFloor(benchmark::State& state, uint16_t buffer) {
  if (!StoreScreen(state, buffer)) return;
  char name[16];
  std::snprintf(name, sizeof name, "QAV%05u.IMG", unsigned{kId});
  const std::vector<Strip> strips = Strips(kScreen, buffer);
  // The records' sizes, from the file as the store wrote it.
  std::vector<uint16_t> stored;
  {
    std::ifstream in(g_dir + name, std::ios::binary);
    in.seekg(20);
    for (std::size_t i = 0; i < strips.size(); ++i) {
      uint8_t prefix[4] = {};
      in.read(reinterpret_cast<char*>(prefix), 4);
      stored.push_back(static_cast<uint16_t>(prefix[0] | prefix[1] << 8));
      in.seekg(stored.back(), std::ios::cur);
    }
    if (!in) {
      state.SkipWithError("swap file shorter than its records");
      return;
    }
  }
  std::vector<std::vector<uint8_t>> pictures;
  for (const Strip& s : strips) {
    pictures.emplace_back(s.bytes);
    gfx::GetImage(kScreen.x1, s.y1, kScreen.x2, s.y2, pictures.back());
  }
  std::vector<uint8_t> block(buffer);
  uint8_t header[20], prefix[4];
  gfx::File file;
  gfx::Assign(file, g_dir + name);
  uint16_t moved = 0;
  for (auto _ : state) {
    gfx::Reset(file);
    gfx::BlockRead(file, header, sizeof header, moved);
    for (std::size_t i = 0; i < strips.size(); ++i) {
      gfx::BlockRead(file, prefix, sizeof prefix, moved);
      gfx::BlockRead(file, block.data(), stored[i], moved);
      gfx::PutImage(kScreen.x1, strips[i].y1, pictures[i], gfx::kCopyPut);
    }
    gfx::Close(file);
    if (gfx::IOResult() != 0) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  Items(state, strips.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  g_dir = pattern + "/";

  std::vector<regionfx_bench::Target> targets;
  for (const Area& a : {kDemo, kScreen}) {
    const std::string n = a.name;
    benchmark::RegisterBenchmark(("store_recall/coded/" + n).c_str(), StoreAndRecall, a, kCoded)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("store_recall/plain/" + n).c_str(), StoreAndRecall, a,
                                 uint16_t{regionstore::PullDown})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("floor/get_write_read_put/" + n).c_str(), RawFloor, a,
                                 kDefaultBuffer, true)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({"store_recall/coded/" + n, "floor/get_write_read_put/" + n, 2,
                       "coded: own work <= floor"});
    targets.push_back({"store_recall/plain/" + n, "floor/get_write_read_put/" + n, 2,
                       "plain: own work <= floor"});
  }
  for (uint16_t kb : {1, 2, 4, 8, 16, 32, 64}) {
    const auto buffer = static_cast<uint16_t>(std::min(kb * 1024, 65535));
    const std::string n = std::to_string(kb) + "K";
    benchmark::RegisterBenchmark(("recall_screen/" + n).c_str(), Recall, buffer)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("floor/read_records_put_screen/" + n).c_str(), RecordFloor,
                                 buffer)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("floor/read_put_screen/" + n).c_str(), RawFloor, kScreen, buffer,
                                 false)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({"recall_screen/" + n, "floor/read_records_put_screen/" + n, 2,
                       "recall <= 2x its raw reads and PutImage"});
    targets.push_back({"recall_screen/" + n, "floor/read_put_screen/" + n, 0,
                       "beside one read of the plain strip each"});
  }
  const int result = regionfx_bench::RunWithRatios(argc, argv, std::move(targets));
  std::filesystem::remove_all(pattern);
  return result;
}
