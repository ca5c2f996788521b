// The LZW coder against giflib's reader: every choice of coding, on images
// that clear the table many times, fill it and keep it, or hold one pixel.
#include "recording/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
using gfx::detail::kLzwMinCodeSize;
using gfx::detail::LzwChoices;
using gfx::detail::LzwCode;

struct Memory {
  std::vector<uint8_t> bytes;
  size_t read = 0;
};

int Write(GifFileType* gif, const GifByteType* data, int n) {
  auto* m = static_cast<Memory*>(gif->UserData);
  m->bytes.insert(m->bytes.end(), data, data + n);
  return n;
}

int Read(GifFileType* gif, GifByteType* data, int n) {
  auto* m = static_cast<Memory*>(gif->UserData);
  size_t count = std::min(static_cast<size_t>(n), m->bytes.size() - m->read);
  std::memcpy(data, m->bytes.data() + m->read, count);
  m->read += count;
  return static_cast<int>(count);
}

// The coded blocks as a one-image GIF of width w, read back by giflib.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& blocks, int w, int h,
                            int code_size = kLzwMinCodeSize) {
  Memory m;
  int error = 0;
  GifFileType* out = EGifOpen(&m, Write, &error);
  std::vector<GifColorType> colours(size_t{1} << code_size);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EXPECT_EQ(EGifPutScreenDesc(out, w, h, code_size, 0, map), GIF_OK);
  GifFreeMapObject(map);
  EXPECT_EQ(EGifPutImageDesc(out, 0, 0, w, h, false, nullptr), GIF_OK);
  for (size_t at = 0; at < blocks.size(); at += size_t{blocks[at]} + 1) {
    EXPECT_EQ(
        at == 0 ? EGifPutCode(out, code_size, &blocks[at]) : EGifPutCodeNext(out, &blocks[at]),
        GIF_OK);
  }
  EXPECT_EQ(EGifPutCodeNext(out, nullptr), GIF_OK);
  EXPECT_EQ(EGifCloseFile(out, &error), GIF_OK);

  GifFileType* in = DGifOpen(&m, Read, &error);
  if (in == nullptr || DGifSlurp(in) != GIF_OK || in->ImageCount != 1) {
    ADD_FAILURE() << "giflib cannot read the coding: " << GifErrorString(error);
    if (in != nullptr) DGifCloseFile(in, &error);
    return {};
  }
  const SavedImage& image = in->SavedImages[0];
  std::vector<uint8_t> pixels(image.RasterBits, image.RasterBits + static_cast<size_t>(w) * h);
  DGifCloseFile(in, &error);
  return pixels;
}

struct Image {
  std::string what;
  int w, h;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> free;  // 1 where a pixel may be transparent
  int code_size = kLzwMinCodeSize;
};

std::vector<Image> Images() {
  std::mt19937 random(17);
  auto noise = [&](int w, int h, int colours) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (auto& v : p) v = static_cast<uint8_t>(random() % colours);
    return p;
  };
  std::vector<Image> images;
  images.push_back({"one pixel", 1, 1, {7}, {0}});
  images.push_back({"one free pixel", 1, 1, {7}, {1}});
  // 16 colours of noise: the table is full and cleared again and again.
  images.push_back({"noise", 640, 200, noise(640, 200, 15), {}});
  // One colour: strings grow to the longest runs; a full table is kept.
  images.push_back({"one colour", 640, 480, std::vector<uint8_t>(640 * 480, 9), {}});
  // A cross-hatch with holes and a large free area below it, as a box closes.
  Image hatch{"hatch", 224, 366, {}, {}};
  for (int y = 0; y < hatch.h; ++y) {
    for (int x = 0; x < hatch.w; ++x) {
      bool line = (x + y) % 8 == 0 || (x - y + 800) % 8 == 0;
      hatch.pixels.push_back(line ? 15 : 0);
      hatch.free.push_back(y >= 13 || (x % 8 == 3) ? 1 : 0);
    }
  }
  images.push_back(hatch);
  // Noise in few colours with free pixels scattered and in runs.
  Image mixed{"mixed", 300, 300, noise(300, 300, 4), {}};
  for (size_t i = 0; i < mixed.pixels.size(); ++i) {
    mixed.free.push_back((i / 37) % 3 == 0 || random() % 5 == 0 ? 1 : 0);
  }
  images.push_back(mixed);
  // The tables of RGB frames: 2 colours, and 256 with free pixels (each code
  // of 8 bits, the table full after fewer pixels).
  Image two{"two colours", 97, 41, noise(97, 41, 2), {}, 2};
  for (size_t i = 0; i < two.pixels.size(); ++i) two.free.push_back(i % 7 < 3 ? 1 : 0);
  images.push_back(two);
  Image wide{"256 colours", 640, 120, noise(640, 120, 255), {}, 8};
  for (size_t i = 0; i < wide.pixels.size(); ++i) wide.free.push_back((i / 50) % 2);
  images.push_back(wide);
  Image ramp{"a ramp in 256 colours", 640, 200, {}, {}, 8};
  for (int y = 0; y < ramp.h; ++y) {
    for (int x = 0; x < ramp.w; ++x) {
      ramp.pixels.push_back(static_cast<uint8_t>((x + y) * 255 / (ramp.w + ramp.h)));
    }
  }
  images.push_back(ramp);
  return images;
}

TEST(GifLzw, EveryCodingDecodesToThePicture) {
  for (const Image& image : Images()) {
    // The highest index; free pixels that have it become one below.
    const int kTransparent = (1 << image.code_size) - 1;
    for (bool keep : {false, true}) {
      for (size_t run : {size_t{0}, size_t{1}, size_t{4}, size_t{16}}) {
        if (run > 0 && image.free.empty()) continue;
        // Free pixels never use the transparent index themselves.
        std::vector<uint8_t> pixels = image.pixels;
        if (run > 0) {
          for (auto& p : pixels) p = p == kTransparent ? static_cast<uint8_t>(kTransparent - 1) : p;
        }
        LzwChoices choices;
        choices.keep_full_table = keep;
        choices.code_size = image.code_size;
        if (run > 0) {
          choices.free = image.free.data();
          choices.transparent = kTransparent;
          choices.min_free_run = run;
        }
        std::vector<uint8_t> blocks;
        LzwCode(pixels.data(), pixels.size(), choices, blocks);
        std::string what = image.what + (keep ? ", table kept" : ", table cleared") +
                           ", free runs " + std::to_string(run);
        std::vector<uint8_t> decoded = Decode(blocks, image.w, image.h, image.code_size);
        ASSERT_EQ(decoded.size(), pixels.size()) << what;
        size_t transparent = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
          bool may = run > 0 && image.free[i] != 0;
          if (may && decoded[i] == kTransparent) {
            ++transparent;
            continue;
          }
          ASSERT_EQ(decoded[i], pixels[i]) << what << ", pixel " << i;
        }
        if (image.what == "hatch" && run > 0) {
          EXPECT_GT(transparent, pixels.size() / 2) << what;
        }
      }
    }
  }
}

// Choices no GIF can hold code nothing rather than indices it cannot decode.
TEST(GifLzw, CodeSizesOutsideTwoToEightCodeNothing) {
  const std::vector<uint8_t> pixels(64, 1);
  for (int code_size : {-1, 0, 1, 9, 12}) {
    LzwChoices choices;
    choices.code_size = code_size;
    std::vector<uint8_t> blocks;
    LzwCode(pixels.data(), pixels.size(), choices, blocks);
    EXPECT_TRUE(blocks.empty()) << code_size;
  }
}

// A transparent index the code size cannot hold leaves every pixel its own.
TEST(GifLzw, ATransparentIndexOutsideTheTableIsNotUsed) {
  std::vector<uint8_t> pixels(300);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 3);
  const std::vector<uint8_t> free(pixels.size(), 1);
  for (int transparent : {-1, 4, 255, 1000}) {
    LzwChoices choices;
    choices.code_size = 2;
    choices.free = free.data();
    choices.transparent = transparent;
    std::vector<uint8_t> blocks;
    LzwCode(pixels.data(), pixels.size(), choices, blocks);
    EXPECT_EQ(Decode(blocks, 30, 10, 2), pixels) << transparent;
  }
}

}  // namespace
