// StoreRegion + RecallRegion through the swap file (row strips, coded and plain,
// pacing off) of the demo rectangle and of the whole screen, and the
// whole-screen recall for buffers of 1 KB to 64 KB, each in a directory on the
// ordinary file system and on a RAM file system. Beside each, a floor that
// makes the same file calls with the same byte counts as the store (create or
// truncate, the header, each record's prefix and data, close; the same reads)
// and captures or draws the same strips, and the same file calls alone, which
// show what the file system costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"
#include "regionstore/store.h"

namespace {

using Bytes = std::vector<uint8_t>;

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
constexpr uint16_t kPlain = regionstore::PullDown;
constexpr uint16_t kHeaderBytes = 20;

// The winstack background with text over it.
void Paint() {
  gfx::SetFillStyle(gfx::kXHatchFill, 15);
  gfx::Bar(0, 0, 639, 479);
  gfx::SetColor(14);
  for (int16_t y = 24; y < 470; y += 12) gfx::OutTextXY(24, y, "Expand Horizontal");
}

void Start(const std::string& dir, uint16_t buffer) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  regionstore::InitStore();
  regionstore::SwapDir = dir;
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

// What the store wrote for an image: the swap file's bytes, and the sizes of the
// calls that move them, strip by strip (a coded record's prefix, then its data).
struct SwapScript {
  Area area{};
  std::vector<Strip> strips;
  std::vector<Bytes> pictures;  // each strip as GetImage gives it
  Bytes file;
  std::vector<std::vector<uint16_t>> calls;
};

std::string SwapName(const std::string& dir) {
  char name[16];
  std::snprintf(name, sizeof name, "QAV%05u.IMG", unsigned{kId});
  return dir + name;
}

// A fresh start with the area stored to its swap file, and the file read back
// into a script; false, with the reason given to state, when that fails.
bool StoreAndScript(benchmark::State& state, const std::string& dir, const Area& a, uint16_t mode,
                    uint16_t buffer, SwapScript& script) {
  Start(dir, buffer);
  if (!regionstore::StoreRegion(kId, kSlot, a.x1, a.y1, a.x2, a.y2,
                                mode | regionstore::kModeToDisk)) {
    state.SkipWithError("store failed");
    return false;
  }
  script.area = a;
  script.strips = Strips(a, buffer);
  std::ifstream in(SwapName(dir), std::ios::binary);
  script.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::size_t at = kHeaderBytes;
  for (const Strip& s : script.strips) {
    script.pictures.emplace_back(s.bytes);
    gfx::GetImage(a.x1, s.y1, a.x2, s.y2, script.pictures.back());
    std::vector<uint16_t> calls;
    if ((mode & regionstore::kModeCoded) != 0) {
      if (at + 4 > script.file.size()) break;
      calls = {4, static_cast<uint16_t>(script.file[at] | script.file[at + 1] << 8)};
    } else {
      calls = {s.bytes};
    }
    for (const uint16_t n : calls) at += n;
    script.calls.push_back(std::move(calls));
  }
  if (script.calls.size() != script.strips.size() || at != script.file.size()) {
    state.SkipWithError("swap file not as its strips say");
    return false;
  }
  return true;
}

// The script's file calls through the same file layer the store uses: with
// write, the file created or emptied and written, closed; then opened, read,
// closed. With draw, each strip is captured before its writes and drawn after
// its reads, as the store does.
bool Replay(const SwapScript& script, gfx::File& file, Bytes& buffer, bool write, bool draw) {
  const Area& a = script.area;
  uint16_t moved = 0;
  if (write) {
    gfx::Rewrite(file);
    gfx::BlockWrite(file, script.file.data(), kHeaderBytes, moved);
    std::size_t at = kHeaderBytes;
    for (std::size_t i = 0; i < script.strips.size(); ++i) {
      if (draw) gfx::GetImage(a.x1, script.strips[i].y1, a.x2, script.strips[i].y2, buffer);
      for (const uint16_t n : script.calls[i]) {
        gfx::BlockWrite(file, script.file.data() + at, n, moved);
        at += n;
      }
    }
    gfx::Close(file);
  }
  gfx::Reset(file);
  gfx::BlockRead(file, buffer.data(), kHeaderBytes, moved);
  for (std::size_t i = 0; i < script.strips.size(); ++i) {
    for (const uint16_t n : script.calls[i]) gfx::BlockRead(file, buffer.data(), n, moved);
    if (draw) gfx::PutImage(a.x1, script.strips[i].y1, script.pictures[i], gfx::kCopyPut);
  }
  gfx::Close(file);
  return gfx::IOResult() == gfx::kIoOk;
}

struct Disk {
  std::string name;  // "disk" or "ram"
  std::string dir;   // ends with '/'
};

void StoreAndRecall(benchmark::State& state, Disk d, Area a, uint16_t mode) {
  Start(d.dir, kDefaultBuffer);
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

// The store's file calls, with the strips captured and drawn (draw) or alone.
void StoreFloor(benchmark::State& state, Disk d, Area a, uint16_t mode, bool draw) {
  SwapScript script;
  if (!StoreAndScript(state, d.dir, a, mode, kDefaultBuffer, script)) return;
  Bytes buffer(kDefaultBuffer);
  gfx::File file;
  gfx::Assign(file, d.dir + "FLOOR.BIN");
  for (auto _ : state) {
    if (!Replay(script, file, buffer, true, draw)) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  Items(state, script.strips.size());
}

// Whole-screen recall only: stored once, coded, recalled again and again.
void Recall(benchmark::State& state, Disk d, uint16_t buffer) {
  SwapScript script;
  if (!StoreAndScript(state, d.dir, kScreen, kCoded, buffer, script)) return;
  for (auto _ : state) {
    if (!regionstore::RecallRegion(kId, kSlot, false)) {
      state.SkipWithError("recall failed");
      break;
    }
  }
  Items(state, script.strips.size());
}

// The raw floor of a whole-screen recall: the swap file's own bytes read the
// way a recall reads them (the header, then each record's 4-byte prefix and
// its data) and, with draw, the same strips drawn from copies taken
// beforehand. What a recall spends beyond this is the store's own work.
void RecallFloor(benchmark::State& state, Disk d, uint16_t buffer, bool draw) {
  SwapScript script;
  if (!StoreAndScript(state, d.dir, kScreen, kCoded, buffer, script)) return;
  Bytes block(buffer);
  gfx::File file;
  gfx::Assign(file, SwapName(d.dir));
  for (auto _ : state) {
    if (!Replay(script, file, block, false, draw)) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  Items(state, script.strips.size());
}

// Beside it: one read of each plain strip, the strips drawn.
void PlainReadFloor(benchmark::State& state, Disk d, uint16_t buffer) {
  SwapScript script;
  if (!StoreAndScript(state, d.dir, kScreen, kPlain, buffer, script)) return;
  Bytes block(buffer);
  gfx::File file;
  gfx::Assign(file, SwapName(d.dir));
  for (auto _ : state) {
    if (!Replay(script, file, block, false, true)) {
      state.SkipWithError("raw file transfer failed");
      break;
    }
  }
  Items(state, script.strips.size());
}

std::string FileSystemName(const std::string& dir) {
  struct statfs fs {};
  if (statfs(dir.c_str(), &fs) != 0) return "unknown";
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:
      return "ext2/3/4";
    case 0x01021994:
      return "tmpfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(fs.f_type));
      return hex;
    }
  }
}

// A fresh directory under base; empty when none can be made.
std::string MakeDir(const std::string& base) {
  std::string pattern = base + "/bench-store-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern + "/";
}

void Register(const Disk& d, std::vector<regionfx_bench::Target>& targets) {
  const std::string on = "/" + d.name;
  const auto us = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
  for (const Area& a : {kDemo, kScreen}) {
    for (const uint16_t mode : {kCoded, kPlain}) {
      const std::string n = std::string(mode == kCoded ? "coded/" : "plain/") + a.name + on;
      us(benchmark::RegisterBenchmark(("store_recall/" + n).c_str(), StoreAndRecall, d, a, mode));
      us(benchmark::RegisterBenchmark(("floor/get_write_read_put/" + n).c_str(), StoreFloor, d, a,
                                      mode, true));
      us(benchmark::RegisterBenchmark(("fs/write_read/" + n).c_str(), StoreFloor, d, a, mode,
                                      false));
      targets.push_back(
          {"store_recall/" + n, "floor/get_write_read_put/" + n, 2, "own work <= the floor's"});
      targets.push_back(
          {"fs/write_read/" + n, "floor/get_write_read_put/" + n, 0, "the file system's share"});
    }
  }
  for (const int kb : {1, 2, 4, 8, 16, 32, 64}) {
    const auto buffer = static_cast<uint16_t>(std::min(kb * 1024, 65535));
    const std::string n = std::to_string(kb) + "K" + on;
    us(benchmark::RegisterBenchmark(("recall_screen/" + n).c_str(), Recall, d, buffer));
    us(benchmark::RegisterBenchmark(("floor/read_records_put_screen/" + n).c_str(), RecallFloor, d,
                                    buffer, true));
    us(benchmark::RegisterBenchmark(("fs/read_records_screen/" + n).c_str(), RecallFloor, d, buffer,
                                    false));
    us(benchmark::RegisterBenchmark(("floor/read_put_screen/" + n).c_str(), PlainReadFloor, d,
                                    buffer));
    targets.push_back({"recall_screen/" + n, "floor/read_records_put_screen/" + n, 2,
                       "recall <= 2x its raw reads and PutImage"});
    targets.push_back({"fs/read_records_screen/" + n, "floor/read_records_put_screen/" + n, 0,
                       "the file system's share"});
    targets.push_back({"recall_screen/" + n, "floor/read_put_screen/" + n, 0,
                       "beside one read of the plain strip each"});
  }
}

}  // namespace

// --disk_dir=DIR names where the ordinary file system's directory is made
// (default /var/tmp); the RAM one is made under /dev/shm when it exists.
int main(int argc, char** argv) {
  std::string disk_base = "/var/tmp";
  std::vector<char*> args;
  constexpr std::string_view kDiskFlag = "--disk_dir=";
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (i > 0 && arg.starts_with(kDiskFlag)) {
      disk_base = std::string(arg.substr(kDiskFlag.size()));
    } else {
      args.push_back(argv[i]);
    }
  }
  std::vector<Disk> disks;
  const std::string disk_dir = MakeDir(disk_base);
  if (disk_dir.empty()) {
    std::fprintf(stderr, "bench_store: cannot make a directory under %s\n", disk_base.c_str());
    return 1;
  }
  disks.push_back({"disk", disk_dir});
  if (std::filesystem::is_directory("/dev/shm")) {
    const std::string ram_dir = MakeDir("/dev/shm");
    if (!ram_dir.empty()) disks.push_back({"ram", ram_dir});
  }
  for (const Disk& d : disks) {
    std::printf("swap files (%s): %s on %s\n", d.name.c_str(), d.dir.c_str(),
                FileSystemName(d.dir).c_str());
  }
  if (disks.size() == 1) std::printf("swap files (ram): none, /dev/shm is not there\n");
  std::fflush(stdout);

  std::vector<regionfx_bench::Target> targets;
  for (const Disk& d : disks) Register(d, targets);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  const int result = regionfx_bench::RunWithRatios(count, args.data(), std::move(targets));
  for (const Disk& d : disks) std::filesystem::remove_all(d.dir);
  return result;
}
