// The platform's hot paths beside the cost of touching the same pixels with
// memset and memcpy: Bar solid and patterned, GetImage + PutImage of the demo
// rectangle (against the area copied row by row and as one contiguous stretch),
// and OutTextXY of a 20-character text. Then the same bars and transfers in a
// 640 x 480 window of RGB pixels beside a one-pass 32-bit floor, and a 1920 x
// 1080 window's full-screen fill and PutImage beside filling and copying its
// 8 MB once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 640, kH = 480;
// The loop counts also appear as text in the benchmark names registered in main, so a change here
// must be made there too.
constexpr int kBars = 10000;
// The bar covers 200 x 150 = 30,000 pixels, columns 100 to 299 and rows 100 to 249. The bar
// benchmarks and their floors share these numbers, which is what makes their ratios meaningful.
constexpr int16_t kBarX = 100, kBarY = 100, kBarW = 200, kBarH = 150;
constexpr int kTransfers = 10000;
constexpr int16_t kX1 = 20, kY1 = 20, kX2 = 620, kY2 = 180;  // 601 x 161
constexpr int kTexts = 100000;

// The hatch gives the image transfers a patterned background instead of a single colour. It also
// leaves its own fill style set, so a benchmark that needs another must set it after this call.
void Start() {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  gfx::SetFillStyle(gfx::kXHatchFill, 14);
  gfx::Bar(0, 0, 639, 479);
}

// Call it after the timing loop, when iterations() holds the final count. per_iteration must equal
// the inner loop's count, or the per-item figures are wrong.
void Items(benchmark::State& state, int per_iteration) {
  state.counters["items_per_iteration"] = per_iteration;
  state.SetItemsProcessed(state.iterations() * per_iteration);
}

void BarFill(benchmark::State& state, uint16_t pattern) {
  Start();
  gfx::SetFillStyle(pattern, 13);
  for (auto _ : state) {
    // Bar includes both corners, hence the - 1: the right edge is 100 + 200 - 1 = 299.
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
        // Rows lie 640 bytes apart, so the first one starts at 100 * 640 + 100 = 64,100. The value
        // changes from bar to bar, and the barrier follows each bar, because repeated plain
        // memsets of the same bytes could otherwise be merged.
        std::memset(&frame[static_cast<size_t>(y) * kW + kBarX], i & 15, kBarW);
      }
      benchmark::ClobberMemory();
    }
  }
  Items(state, kBars);
}

// dx shifts the put against the get. With 0 the block returns to where it came from; with 1 it
// lands on columns 21 to 621, so each round reads what the one before it moved.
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
  // 601 * 161 repeats the size of the kX1 to kY2 rectangle as a literal. If those corners change,
  // this must change too, or the copies run past area.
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
        // The copy back lands one column to the right, like the shifted GetPut. The same floor
        // also serves the unshifted one, as the number of bytes is equal.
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
  // The caller chooses the length: main registers it once with the area at a byte per pixel and
  // once with the size of the packed block.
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
  // Nothing draws between the reads, so each one fetches the same hatched pixels into the same
  // block.
  Start();
  std::vector<uint8_t> block(gfx::ImageSize(kX1, kY1, kX2, kY2));
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) gfx::GetImage(kX1, kY1, kX2, kY2, block);
    benchmark::ClobberMemory();
  }
  Items(state, kTransfers);
}

// The block is filled once before the timing starts, so that PutImage gets a valid image. It goes
// back to its own place, which leaves the picture unchanged from round to round.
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

// The text is drawn over itself at one position, so after the first call the pixels keep their
// colours. It has no floor to compare with; main gives it an absolute limit.
void Text(benchmark::State& state) {
  Start();
  gfx::SetColor(15);
  for (auto _ : state) {
    for (int i = 0; i < kTexts; ++i) gfx::OutTextXY(24, 40, "Pull Down (Vertical)");
    benchmark::ClobberMemory();
  }
  Items(state, kTexts);
}

// A window of RGB pixels with the same hatched background.
void StartWindow(int w, int h) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  gfx::InitWindow(w, h);
  gfx::SetFillStyle(gfx::kXHatchFill, gfx::ColorRgb(200, 180, 20));
  // The corners are inclusive, so a 1920 x 1080 window is filled up to 1919, 1079.
  gfx::Bar(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
}

// Draws the same 30,000 pixels as BarFill, so the two can be compared, but its own floor is
// FillFloor32, which writes four bytes per pixel.
void RgbBarFill(benchmark::State& state, uint16_t pattern) {
  StartWindow(kW, kH);
  gfx::SetFillStyle(pattern, gfx::ColorRgb(90, 20, 160));
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) gfx::Bar(kBarX, kBarY, kBarX + kBarW - 1, kBarY + kBarH - 1);
    benchmark::ClobberMemory();
  }
  Items(state, kBars);
}

// The bar's pixels of a screen-wide 32-bit frame, set row by row.
void FillFloor32(benchmark::State& state) {
  std::vector<uint32_t> frame(kW * kH);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      for (int y = kBarY; y < kBarY + kBarH; ++y) {
        // fill_n writes whole 32-bit values, where memset could only repeat a single byte. One bar
        // comes to 30,000 * 4 = 120,000 bytes.
        std::fill_n(&frame[static_cast<size_t>(y) * kW + kBarX], kBarW, static_cast<uint32_t>(i));
      }
      benchmark::ClobberMemory();
    }
  }
  Items(state, kBars);
}

// Always puts the block one pixel to the right, as MemcpyFloor32 does. The size comes from
// ImageBytes: at four bytes per pixel the area needs 387,044 bytes, more than a 16-bit size can
// express.
void RgbGetPut(benchmark::State& state) {
  StartWindow(kW, kH);
  std::vector<uint8_t> block(gfx::ImageBytes(kX1, kY1, kX2, kY2));
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) {
      gfx::GetImage(kX1, kY1, kX2, kY2, block);
      gfx::PutImage(static_cast<int16_t>(kX1 + 1), kY1, block, gfx::kCopyPut);
    }
    benchmark::ClobberMemory();
  }
  Items(state, kTransfers);
}

// The 601 x 161 area of 32-bit pixels copied out row by row and back.
void MemcpyFloor32(benchmark::State& state) {
  std::vector<uint32_t> frame(kW * kH, 3), area(601 * 161);
  const int w = kX2 - kX1 + 1;
  for (auto _ : state) {
    for (int i = 0; i < kTransfers; ++i) {
      for (int y = 0; y < kY2 - kY1 + 1; ++y) {
        // The indices count pixels but memcpy counts bytes, hence w * 4: 601 pixels make 2,404
        // bytes a row.
        std::memcpy(&area[static_cast<size_t>(y) * w],
                    &frame[static_cast<size_t>(y + kY1) * kW + kX1], w * 4);
      }
      benchmark::ClobberMemory();
      for (int y = 0; y < kY2 - kY1 + 1; ++y) {
        std::memcpy(&frame[static_cast<size_t>(y + kY1) * kW + kX1 + 1],
                    &area[static_cast<size_t>(y) * w], w * 4);
      }
      benchmark::ClobberMemory();
    }
  }
  Items(state, kTransfers);
}

// At four bytes per pixel a full screen is 1920 * 1080 * 4 = 8,294,400 bytes. The benchmarks at
// this size handle it once per iteration and report no item count.
constexpr int kHdW = 1920, kHdH = 1080;

// The background colour is set once outside the loop, so only the clearing itself is timed.
void HdClear(benchmark::State& state) {
  StartWindow(kHdW, kHdH);
  gfx::SetBkColor(gfx::ColorRgb(10, 20, 30));
  for (auto _ : state) {
    gfx::ClearDevice();
    benchmark::ClobberMemory();
  }
}

void HdFillFloor(benchmark::State& state) {
  std::vector<uint32_t> frame(size_t{kHdW} * kHdH);
  uint32_t c = 1;
  for (auto _ : state) {
    // The colour goes up with each pass, so no fill merely repeats the values already in the
    // frame.
    std::fill(frame.begin(), frame.end(), c++);
    benchmark::ClobberMemory();
  }
}

// The full window is read into the block before timing, so the loop measures the put alone. Its
// floor likewise copies in one direction only.
void HdPutImage(benchmark::State& state) {
  StartWindow(kHdW, kHdH);
  std::vector<uint8_t> block(gfx::ImageBytes(0, 0, kHdW - 1, kHdH - 1));
  gfx::GetImage(0, 0, kHdW - 1, kHdH - 1, block);
  for (auto _ : state) {
    gfx::PutImage(0, 0, block, gfx::kCopyPut);
    benchmark::ClobberMemory();
  }
}

void HdCopyFloor(benchmark::State& state) {
  std::vector<uint32_t> from(size_t{kHdW} * kHdH, 5), to(size_t{kHdW} * kHdH);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The names are keys: the ratio table below refers to them as text, so renaming a benchmark
  // means changing each row that uses it. The braces give the pattern the exact uint16_t type that
  // BarFill takes.
  benchmark::RegisterBenchmark("bar/solid_10000", BarFill, uint16_t{gfx::kSolidFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bar/pattern8_10000", BarFill, uint16_t{gfx::kXHatchFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memset_10000", MemsetFloor)->Unit(benchmark::kMillisecond);
  // GetPut is registered twice, with dx 0 and 1, to show whether a shift of one pixel costs extra
  // time.
  benchmark::RegisterBenchmark("image/get_put_same_10000", GetPut, int16_t{0})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/get_put_right_10000", GetPut, int16_t{1})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/memcpy_twice_10000", MemcpyFloor)
      ->Unit(benchmark::kMillisecond);
  // 601 * 161 is 96,761 bytes, the area at one byte per pixel, the same amount MemcpyFloor moves
  // in rows.
  benchmark::RegisterBenchmark("floor/memcpy_contiguous_twice_10000", ContiguousFloor,
                               std::size_t{601} * 161)
      ->Unit(benchmark::kMillisecond);
  // 6 + 4 * 76 * 161 is 48,950 bytes, about half the area at one byte per pixel, so this floor
  // shows what copying the smaller packed form costs.
  benchmark::RegisterBenchmark("floor/memcpy_block_twice_10000", ContiguousFloor,
                               std::size_t{6 + 4 * 76 * 161})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/get_10000", GetOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("image/put_10000", PutOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("text/outtextxy20_100000", Text)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rgb/bar_solid_10000", RgbBarFill, uint16_t{gfx::kSolidFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rgb/bar_pattern8_10000", RgbBarFill, uint16_t{gfx::kXHatchFill})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor32/fill_10000", FillFloor32)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rgb/get_put_right_10000", RgbGetPut)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor32/memcpy_twice_10000", MemcpyFloor32)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hd/cleardevice_1920x1080", HdClear)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor32/fill_1920x1080", HdFillFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hd/putimage_1920x1080", HdPutImage)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor32/memcpy_1920x1080", HdCopyFloor)
      ->Unit(benchmark::kMillisecond);
  // A row names a benchmark, the one it is set against, a limit and a note. If solid bars take 3
  // ms and memset 2 ms, the ratio is 1.5 and within the limit of 2. Rows with 0 state a comparison
  // without a goal. The text row names no second benchmark, and its 500 agrees with its note as
  // nanoseconds per text, or 50 ms for 100,000 of them.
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
       {"text/outtextxy20_100000", "", 500, "OutTextXY of 20 characters under 0.5 us"},
       {"rgb/bar_solid_10000", "floor32/fill_10000", 2, "Bar solid in an RGB window within 2x"},
       {"rgb/bar_pattern8_10000", "floor32/fill_10000", 2, "Bar pattern 8 in an RGB window"},
       {"rgb/get_put_right_10000", "floor32/memcpy_twice_10000", 2,
        "GetImage+PutImage in an RGB window within 2x the row-by-row copy"},
       {"hd/cleardevice_1920x1080", "floor32/fill_1920x1080", 2,
        "a 1920 x 1080 window's full-screen fill"},
       {"hd/putimage_1920x1080", "floor32/memcpy_1920x1080", 2,
        "a 1920 x 1080 window's full-screen PutImage"}});
}
