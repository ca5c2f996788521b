// A fresh platform, store and swap directory per test, with helpers to paint a
// picture, compare the screen and look at swap files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "gfx/heap.h"
#include "gfx/testing.h"
#include "image_header.h"
#include "regionstore/store.h"
#include "slots.h"
#include "swapfile.h"
#include "temp_dir.h"

namespace regionstore::fixture {

using Bytes = std::vector<uint8_t>;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({.transfer_speed = 0}); }

  void TearDown() override {
    ReleaseBuffers();
    SwapDir.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A fresh platform and empty tables; the swap directory and its files stay,
  // as they do between two runs of a program.
  void Start(const gfx::testing::PlatformSettings& settings) {
    ReleaseBuffers();
    gfx::testing::StartGraphics(settings);
    InitStore();
    StoreError = kNoError;
    StoreIoFailed = false;
    if (dir_.empty()) {
      dir_ = regionfx::test::MakeTempDir("regionstore-");
      ASSERT_FALSE(dir_.empty());
    }
    SwapDir = dir_.string() + "/";
  }

  // The heap reset keeps blocks alive, so the tables' blocks are given back here.
  static void ReleaseBuffers() {
    for (SlotBuffer& b : SlotBuffers) {
      if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
      b = SlotBuffer{};
    }
  }

  // Bands of every fill pattern, text and a patch of noise: runs, short runs and
  // no runs at all, as the demos' pictures have.
  static void Paint() {
    for (uint16_t i = 0; i < 12; ++i) {
      gfx::SetFillStyle(i, static_cast<uint16_t>(i + 3));
      gfx::Bar(static_cast<int16_t>(i * 53), 0, static_cast<int16_t>(i * 53 + 52), 479);
    }
    gfx::SetColor(15);
    for (int16_t y = 24; y < 480; y += 40) gfx::OutTextXY(30, y, "Merge Horizontal 0123");
    uint32_t state = 12345;
    for (int16_t y = 200; y < 260; ++y) {
      for (int16_t x = 280; x < 420; ++x) {
        state = state * 1103515245u + 12345u;
        gfx::PutPixel(x, y, (state >> 16) & 15);
      }
    }
  }

  static void ClearScreen() {
    gfx::SetFillStyle(gfx::kSolidFill, 0);
    gfx::Bar(0, 0, 639, 479);
  }

  static Bytes Snapshot() {
    const auto screen = gfx::testing::Screen();
    return Bytes(screen.begin(), screen.end());
  }

  // The screen shows before inside r (clipped) and black everywhere else.
  static void ExpectOnlyRegion(const Bytes& before, const Rectangle& r) {
    const auto screen = gfx::testing::Screen();
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
        const bool inside = x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2;
        if (screen[i] != (inside ? before[i] : 0)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ for rectangle " << r.X1 << "," << r.Y1 << "," << r.X2
                        << "," << r.Y2;
  }

  static std::string SwapPath(uint16_t id) { return SwapFileName(id); }
  static bool SwapExists(uint16_t id) { return std::filesystem::exists(SwapPath(id)); }

  static Bytes ReadSwap(uint16_t id) {
    std::ifstream in(SwapPath(id), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void WriteSwap(uint16_t id, const Bytes& bytes) {
    std::ofstream out(SwapPath(id), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  int SwapFileCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }

  std::filesystem::path dir_;
};

inline Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

inline Bytes HeaderOf(const ImageHeader& h) {
  const HeaderBytes bytes = PackHeader(h);
  return Bytes(bytes.begin(), bytes.end());
}

}  // namespace regionstore::fixture
