// The GIF writer of our own gives the same bytes as giflib's, block by block,
// and refuses what a GIF cannot hold.
#include "recording/gif_blocks.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {
using gfx::detail::GifBlocks;
using gfx::detail::Rect;
using gfx::detail::Rgb;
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
std::vector<std::vector<uint8_t>> Write(GifBlocks& blocks, int colour_bits) {
  std::vector<std::vector<uint8_t>> out(12);
  const RgbPalette global = SomePalette(1);
  const RgbPalette local = SomePalette(9);
  std::vector<Rgb> wide(256);
  for (size_t i = 0; i < wide.size(); ++i) {
    wide[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  }
  const std::vector<uint8_t> lzw = {3, 0x10, 0x20, 0x30, 2, 0x44, 0x55};
  EXPECT_TRUE(blocks.Head(640, 480, global, colour_bits, out[0]));
  EXPECT_TRUE(blocks.Control(2, -1, out[1]));
  EXPECT_TRUE(blocks.Image(Rect{0, 0, 640, 480}, {}, 4, lzw, out[2]));
  EXPECT_TRUE(blocks.Control(65535, 7, out[3]));
  EXPECT_TRUE(blocks.Image(Rect{13, 200, 1, 1}, local, 4, lzw, out[4]));
  EXPECT_TRUE(blocks.Control(300, 0, out[5]));
  EXPECT_TRUE(blocks.Image(Rect{600, 3, 40, 477}, {}, 4, {1, 9}, out[6]));
  // Tables of RGB frames: 2 colours (code size 2), 256, and 128 with code size 7.
  EXPECT_TRUE(blocks.Image(Rect{1, 2, 3, 4}, std::span(wide).first(2), 2, lzw, out[7]));
  EXPECT_TRUE(blocks.Image(Rect{0, 0, 640, 480}, wide, 8, lzw, out[8]));
  EXPECT_TRUE(blocks.Control(4, 255, out[9]));
  EXPECT_TRUE(blocks.Image(Rect{5, 5, 9, 9}, std::span(wide).first(128), 7, lzw, out[10]));
  EXPECT_TRUE(blocks.Trailer(out[11]));
  return out;
}

// Recordings of indices (4 bits of colour resolution) and of RGB frames (8).
TEST(GifBlocks, OursWriteWhatGiflibWrites) {
  for (int colour_bits : {4, 8}) {
    auto giflib = gfx::detail::MakeGifBlocks();
    auto own = gfx::detail::MakeOwnGifBlocks();
    const auto expected = Write(*giflib, colour_bits);
    const auto got = Write(*own, colour_bits);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(got[i], expected[i]) << "block " << i << ", colour bits " << colour_bits;
    }
  }
}

TEST(GifBlocks, WhatAGifCannotHoldIsRefused) {
  auto own = gfx::detail::MakeOwnGifBlocks();
  std::vector<uint8_t> out;
  const std::vector<Rgb> colours(300);
  EXPECT_FALSE(own->Head(0, 480, SomePalette(0), 4, out));
  EXPECT_FALSE(own->Head(70000, 480, SomePalette(0), 4, out));
  EXPECT_FALSE(own->Head(640, 480, SomePalette(0), 0, out));
  EXPECT_FALSE(own->Head(640, 480, SomePalette(0), 9, out));
  EXPECT_FALSE(own->Control(65536, -1, out));
  EXPECT_FALSE(own->Image(Rect{0, 0, 0, 5}, {}, 4, {}, out));
  EXPECT_FALSE(own->Image(Rect{-1, 0, 5, 5}, {}, 4, {}, out));
  // Tables GIF cannot hold, and code sizes outside 2..8.
  for (size_t n : {1, 3, 17, 255, 257, 300}) {
    EXPECT_FALSE(own->Image(Rect{0, 0, 5, 5}, std::span(colours).first(n), 8, {}, out)) << n;
  }
  EXPECT_FALSE(own->Image(Rect{0, 0, 5, 5}, {}, 1, {}, out));
  EXPECT_FALSE(own->Image(Rect{0, 0, 5, 5}, {}, 9, {}, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
