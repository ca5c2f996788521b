// Run-length coding and expansion of one image chunk, in place, on the kinds of
// picture the demos save, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using regionstore::CodedForm;

// The demo rectangle, 601 x 161 pixels: one 48,950-byte chunk.
constexpr int16_t kX1 = 20, kY1 = 20, kX2 = 620, kY2 = 180;
// Enough copies per refill that refilling costs little beside the work itself.
constexpr std::size_t kCopies = 64;

Bytes Capture() {
  Bytes block(gfx::ImageSize(kX1, kY1, kX2, kY2));
  gfx::GetImage(kX1, kY1, kX2, kY2, block);
  return block;
}

void Clear() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, 639, 479);
}

Bytes TextOnBlack() {
  Clear();
  gfx::SetColor(15);
  for (int16_t y = 24; y < 180; y += 12) gfx::OutTextXY(24, y, "Pull Down (Vertical)   Merge");
  return Capture();
}

Bytes CrossHatch() {
  gfx::SetFillStyle(gfx::kXHatchFill, 14);
  gfx::Bar(0, 0, 639, 479);
  return Capture();
}

Bytes Noise() {
  uint32_t state = 2463534242u;
  for (int16_t y = kY1; y <= kY2; ++y) {
    for (int16_t x = kX1; x <= kX2; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      gfx::PutPixel(x, y, state & 15);
    }
  }
  return Capture();
}

struct Picture {
  std::string name;
  Bytes chunk;
  CodedForm form;
  Bytes data;  // the coded record's data
};

std::vector<Picture> Pictures() {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  std::vector<Picture> out;
  for (auto [name, make] : {std::pair{"text", &TextOnBlack}, std::pair{"crosshatch", &CrossHatch},
                            std::pair{"noise", &Noise}}) {
    Picture p{name, make(), {}, {}};
    Bytes coded = p.chunk;
    p.form = regionstore::EncodeInPlace(coded);
    p.data.assign(coded.begin(), coded.begin() + p.form.StoredBytes);
    out.push_back(std::move(p));
  }
  return out;
}

void Memcpy(benchmark::State& state, const Picture& p) {
  Bytes dst(p.chunk.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), p.chunk.data(), p.chunk.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.chunk.size()));
}

// Both passes rewrite their buffer, so each works on one of kCopies fresh copies,
// refilled outside the timing when all are used.
void Encode(benchmark::State& state, const Picture& p) {
  const std::size_t n = p.chunk.size();
  Bytes arena(n * kCopies);
  std::size_t next = kCopies;
  for (auto _ : state) {
    if (next == kCopies) {
      state.PauseTiming();
      for (std::size_t i = 0; i < kCopies; ++i) std::memcpy(&arena[i * n], p.chunk.data(), n);
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(regionstore::EncodeInPlace(std::span(&arena[next++ * n], n)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
  state.SetLabel("coded to " + std::to_string(p.form.StoredBytes * 100 / n) + "%");
}

void Expand(benchmark::State& state, const Picture& p) {
  const std::size_t n = p.chunk.size();
  Bytes arena(n * kCopies);
  std::size_t next = kCopies;
  for (auto _ : state) {
    if (next == kCopies) {
      state.PauseTiming();
      for (std::size_t i = 0; i < kCopies; ++i) {
        std::memcpy(&arena[i * n], p.data.data(), p.data.size());
      }
      next = 0;
      state.ResumeTiming();
    }
    const bool ok = regionstore::ExpandInPlace(std::span(&arena[next++ * n], n),
                                               static_cast<uint16_t>(n), p.form);
    if (!ok) state.SkipWithError("expansion refused its own record");
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
  // A record that coding did not pay for is the chunk itself.
  if (p.form.CodeStart == n + 1) state.SetLabel("uncoded: nothing to rebuild");
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Picture> pictures = Pictures();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Picture& p : pictures) {
    benchmark::RegisterBenchmark(("memcpy/" + p.name).c_str(), Memcpy, p);
    benchmark::RegisterBenchmark(("encode/" + p.name).c_str(), Encode, p);
    benchmark::RegisterBenchmark(("expand/" + p.name).c_str(), Expand, p);
    pairs.emplace_back("encode/" + p.name, "memcpy/" + p.name);
    pairs.emplace_back("expand/" + p.name, "memcpy/" + p.name);
  }
  return regionfx_bench::RunWithRatios(argc, argv, std::move(pairs));
}
