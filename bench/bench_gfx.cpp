// The platform's hot paths beside the cost of touching the same pixels with
// memset and memcpy: Bar solid and patterned, GetImage + PutImage of the demo
// rectangle (against the area copied row by row and as one contiguous stretch),
// and OutTextXY of a 20-character text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kBars = 10000;
constexpr int16_t kBarX = 100, kBarY = 100, kBarW = 200, kBarH = 150;
constexpr int kTransfers = 10000;
constexpr int16_t kX1 = 20, kY1 = 20, kX2 = 620, kY2 = 180;  // 601 x 161
constexpr int kTexts = 100000;

void Start() {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  gfx::SetFillStyle(gfx::kXHatchFill, 14);
  gfx::Bar(0, 0, 639, 479);
}

void Items(benchmark::State& state, int per_iteration) {
  state.counters["items_per_iteration"] = per_iteration;
  state.SetItemsProcessed(state.iterations() * per_iteration);
}

void BarFill(benchmark::State& state, uint16_t pattern) {
  Start();
  gfx::SetFillStyle(pattern, 13);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) gfx::Bar(kBarX, kBarY, kBarX + kBarW - 1, kBarY + kBarH - 1);
    benchmark::ClobberMemory();
  }
  Items(state, kBars);
}

// The same pixels of a frame as wide as the screen, set row by row.
void MemsetFloor(benchmark::State& state) {
  std::vector<uint8_t> frame(kW * kH);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      for (int y = kBarY; y < kBarY + kBarH; ++y) {
        std::memset(&frame[static_cast<size_t>(y) * kW + kBarX], i & 15, kBarW);
      }
      benchmark::ClobberMemory();
    }
  }
  Items(state, kBars);
}

void GetPut(benchmark::State& state, int16_t dx) {
  Start();
  std::vector<uint8_t> block(gfx::ImageSize(kX1, kY1, kX2, kY2));
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) {
      gfx::GetImage(kX1, kY1, kX2, kY2, block);
      gfx::PutImage(static_cast<int16_t>(kX1 + dx), kY1, block, gfx::kCopyPut);
    }
    benchmark::ClobberMemory();
  }
  Items(state, kTransfers);
}

// A 601 x 161 area of 8-bit pixels copied out of a screen-wide frame and back.
void MemcpyFloor(benchmark::State& state) {
  std::vector<uint8_t> frame(kW * kH, 3), area(601 * 161);
  const int w = kX2 - kX1 + 1;
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) {
      for (int y = 0; y < kY2 - kY1 + 1; ++y) {
        std::memcpy(&area[static_cast<size_t>(y) * w],
                    &frame[static_cast<size_t>(y + kY1) * kW + kX1], w);
      }
      benchmark::ClobberMemory();
      for (int y = 0; y < kY2 - kY1 + 1; ++y) {
        std::memcpy(&frame[static_cast<size_t>(y + kY1) * kW + kX1 + 1],
                    &area[static_cast<size_t>(y) * w], w);
      }
      benchmark::ClobberMemory();
    }
  }
  Items(state, kTransfers);
}

// The same 601 x 161 bytes as one contiguous stretch out and one back: what the
// copy costs without the row layout of the screen.
void ContiguousFloor(benchmark::State& state, std::size_t bytes) {
  std::vector<uint8_t> from(bytes, 3), to(bytes);
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) {
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::ClobberMemory();
      std::memcpy(from.data(), to.data(), bytes);
      benchmark::ClobberMemory();
    }
  }
  Items(state, kTransfers);
}

// GetImage alone and PutImage alone, to show which side the time goes to.
void GetOnly(benchmark::State& state) {
  Start();
  std::vector<uint8_t> block(gfx::ImageSize(kX1, kY1, kX2, kY2));
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) gfx::GetImage(kX1, kY1, kX2, kY2, block);
    benchmark::ClobberMemory();
  }
  Items(state, kTransfers);
}

void PutOnly(benchmark::State& state) {
  Start();
  std::vector<uint8_t> block(gfx::ImageSize(kX1, kY1, kX2, kY2));
  gfx::GetImage(kX1, kY1, kX2, kY2, block);
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) gfx::PutImage(kX1, kY1, block, gfx::kCopyPut);
    benchmark::ClobberMemory();
  }
  Items(state, kTransfers);
}

void Text(benchmark::State& state) {
  Start();
  gfx::SetColor(15);
  for (auto _ : state) {
    for (int i = 0; i < kTexts; ++i) gfx::OutTextXY(24, 40, "Pull Down (Vertical)");
    benchmark::ClobberMemory();
  }
  Items(state, kTexts);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("bar/solid_10000", BarFill, uint16_t{gfx::kSolidFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bar/pattern8_10000", BarFill, uint16_t{gfx::kXHatchFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memset_10000", MemsetFloor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/get_put_same_10000", GetPut, int16_t{0})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/get_put_right_10000", GetPut, int16_t{1})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memcpy_twice_10000", MemcpyFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memcpy_contiguous_twice_10000", ContiguousFloor,
                               std::size_t{601} * 161)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memcpy_block_twice_10000", ContiguousFloor,
                               std::size_t{6 + 4 * 76 * 161})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/get_10000", GetOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/put_10000", PutOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("text/outtextxy20_100000", Text)->Unit(benchmark::kMillisecond);
  return regionfx_bench::RunWithRatios(
      argc, argv,
      {{"bar/solid_10000", "floor/memset_10000", 2, "Bar solid within 2x memset"},
       {"bar/pattern8_10000", "floor/memset_10000", 3, "Bar pattern 8 within 3x memset"},
       {"image/get_put_same_10000", "floor/memcpy_contiguous_twice_10000", 3,
        "GetImage+PutImage within 3x one contiguous memcpy"},
       {"image/get_put_right_10000", "floor/memcpy_contiguous_twice_10000", 3,
        "the same, one pixel right"},
       {"image/get_put_same_10000", "floor/memcpy_twice_10000", 1.5,
        "GetImage+PutImage within 1.5x the row-by-row memcpy"},
       {"image/get_put_right_10000", "floor/memcpy_twice_10000", 1.5, "the same, one pixel right"},
       {"floor/memcpy_twice_10000", "floor/memcpy_contiguous_twice_10000", 0,
        "what the screen's row layout costs a copy"},
       {"image/get_10000", "floor/memcpy_contiguous_twice_10000", 0, "GetImage alone"},
       {"image/put_10000", "floor/memcpy_contiguous_twice_10000", 0, "PutImage alone"},
       {"floor/memcpy_block_twice_10000", "floor/memcpy_contiguous_twice_10000", 0,
        "the packed block's bytes, contiguous"},
       {"text/outtextxy20_100000", "", 500, "OutTextXY of 20 characters under 0.5 us"}});
}
