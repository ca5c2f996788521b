// What recording a 640 x 480 frame costs beside a memcpy of it: the colours of
// an RGB frame alone (a gradient of more than 256 colours, cut; 256 colours,
// kept exactly), then whole frames recorded and coded into the GIF (an RGB
// gradient put back with PutImage, beside putting it back unrecorded; a
// classic hatch, for comparison). The floor is one memcpy of the 32-bit frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/rgb.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "ratio_reporter.h"
#include "recording/recording.h"
#include "recording/rgb_quantiser.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr size_t kPixels = size_t{kW} * kH;

uint32_t GradientPixel(int x, int y) {
  return static_cast<uint32_t>(x * 255 / (kW - 1)) |
         static_cast<uint32_t>(y * 255 / (kH - 1)) << 8 |
         static_cast<uint32_t>((x + y) * 255 / (kW + kH - 2)) << 16;
}

// A frame's pixels as an RGB frame holds them.
std::vector<uint8_t> Frame(bool gradient) {
  std::vector<uint8_t> bytes(kPixels * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p =
          gradient ? GradientPixel(x, y) : static_cast<uint32_t>((x / 40 + y / 30 * 16) * 0x010203);
      std::memcpy(&bytes[(static_cast<size_t>(y) * kW + x) * 4], &p, 4);
    }
  }
  return bytes;
}

void Quantise(benchmark::State& state, bool gradient) {
  const std::vector<uint8_t> frame = Frame(gradient);
  gfx::detail::QuantisedImage out;
  for (auto _ : state) {
    gfx::detail::QuantiseRgb(frame.data(), kPixels, out);
    benchmark::DoNotOptimize(out.indices.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPixels * 4));
}

// Every iteration changes the whole frame and moves the clock one period of
// the recording on, so that it writes one whole frame: in a window, one of two
// gradients put back in turn; in a classic mode, a hatch in one of two colours.
void Record(benchmark::State& state, bool rgb, bool recording) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  if (recording && !gfx::detail::StartRecording("/dev/null")) {
    state.SkipWithError("cannot record");
    return;
  }
  std::vector<std::vector<uint8_t>> pictures;
  if (rgb) {
    gfx::InitWindow(kW, kH);
    for (int k = 0; k < 2; ++k) {
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          gfx::PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                        gfx::kRgbColorFlag | GradientPixel(k == 0 ? x : kW - 1 - x, y));
        }
      }
      pictures.emplace_back(gfx::ImageBytes(0, 0, kW - 1, kH - 1));
      gfx::GetImage(0, 0, kW - 1, kH - 1, pictures.back());
    }
  }
  size_t turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    if (rgb) {
      gfx::PutImage(0, 0, pictures[turn], gfx::kCopyPut);
    } else {
      gfx::SetFillStyle(gfx::kXHatchFill, turn != 0 ? 14 : 11);
      gfx::Bar(0, 0, kW - 1, kH - 1);
    }
    gfx::Delay(20);
    benchmark::ClobberMemory();
  }
  gfx::detail::FinishRecording();
  gfx::testing::ResetPlatform();
}

void MemcpyFloor(benchmark::State& state) {
  std::vector<uint32_t> from(kPixels, 5), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("quantise/gradient_640x480", Quantise, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("quantise/256_colours_640x480", Quantise, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("record/rgb_gradient_640x480", Record, true, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("record/classic_640x480", Record, false, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("unrecorded/rgb_gradient_640x480", Record, true, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor32/memcpy_640x480", MemcpyFloor)
      ->Unit(benchmark::kMillisecond);
  return regionfx_bench::RunWithRatios(
      argc, argv,
      {{"quantise/gradient_640x480", "floor32/memcpy_640x480", 0,
        "the colours of a gradient frame (median cut)"},
       {"quantise/256_colours_640x480", "floor32/memcpy_640x480", 0,
        "the colours of a frame of 256 (exact)"},
       {"record/rgb_gradient_640x480", "floor32/memcpy_640x480", 0,
        "a whole RGB frame recorded (colours and LZW)"},
       {"record/classic_640x480", "floor32/memcpy_640x480", 0,
        "a whole classic frame recorded, for comparison"},
       {"unrecorded/rgb_gradient_640x480", "floor32/memcpy_640x480", 0,
        "the same frame put back, not recorded"}});
}
