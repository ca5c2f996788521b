// The GIF writer of our own gives the same bytes as giflib's, block by block,
// and refuses what a GIF cannot hold.
#include "recording/gif_blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using gfx::detail::GifBlocks;
using gfx::detail::Rect;
using gfx::detail::RgbPalette;

RgbPalette SomePalette(uint8_t seed) {
  RgbPalette p{};
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] = {static_cast<uint8_t>(seed + i * 3), static_cast<uint8_t>(i * 17),
            static_cast<uint8_t>(255 - i)};
  }
  return p;
}

// One file's worth of calls, every block kept apart.
std::vector<std::vector<uint8_t>> Write(GifBlocks& blocks) {
  std::vector<std::vector<uint8_t>> out(8);
  const RgbPalette global = SomePalette(1);
  const RgbPalette local = SomePalette(9);
  const std::vector<uint8_t> lzw = {3, 0x10, 0x20, 0x30, 2, 0x44, 0x55};
  EXPECT_TRUE(blocks.Head(640, 480, global, out[0]));
  EXPECT_TRUE(blocks.Control(2, -1, out[1]));
  EXPECT_TRUE(blocks.Image(Rect{0, 0, 640, 480}, nullptr, lzw, out[2]));
  EXPECT_TRUE(blocks.Control(65535, 7, out[3]));
  EXPECT_TRUE(blocks.Image(Rect{13, 200, 1, 1}, &local, lzw, out[4]));
  EXPECT_TRUE(blocks.Control(300, 0, out[5]));
  EXPECT_TRUE(blocks.Image(Rect{600, 3, 40, 477}, nullptr, {1, 9}, out[6]));
  EXPECT_TRUE(blocks.Trailer(out[7]));
  return out;
}

TEST(GifBlocks, OursWriteWhatGiflibWrites) {
  auto giflib = gfx::detail::MakeGifBlocks();
  auto own = gfx::detail::MakeOwnGifBlocks();
  const auto expected = Write(*giflib);
  const auto got = Write(*own);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "block " << i;
}

TEST(GifBlocks, WhatAGifCannotHoldIsRefused) {
  auto own = gfx::detail::MakeOwnGifBlocks();
  std::vector<uint8_t> out;
  EXPECT_FALSE(own->Head(0, 480, SomePalette(0), out));
  EXPECT_FALSE(own->Head(70000, 480, SomePalette(0), out));
  EXPECT_FALSE(own->Control(65536, -1, out));
  EXPECT_FALSE(own->Image(Rect{0, 0, 0, 5}, nullptr, {}, out));
  EXPECT_FALSE(own->Image(Rect{-1, 0, 5, 5}, nullptr, {}, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
