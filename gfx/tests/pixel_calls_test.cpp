// PutPixel and GetPixel against a model kept pixel by pixel, through random
// viewports (clipping on and off), active pages, write modes, palette changes,
// modes of every height and windows of several sizes, so that nothing the calls
// keep between calls can go stale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/graph.h"
#include "gfx/palette.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/windows.h"
#include "graphics/colour_values.h"
#include "graphics/framebuffer.h"

namespace gfx {
namespace {

// What the calls should do, kept apart from the library: pages of kept pixels
// (indices, or RGB values on an RGB frame) and the viewport.
struct Model {
  int width = 0, height = 0;  // the screen
  int stride = 0;             // the frame's row
  bool rgb = false;
  std::vector<std::vector<uint32_t>> pages;
  int active = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool clip = true;

  void Reset(int w, int h, int frame_w, int frame_h, int page_count, bool is_rgb) {
    width = w;
    height = h;
    stride = frame_w;
    rgb = is_rgb;
    pages.assign(static_cast<size_t>(page_count),
                 std::vector<uint32_t>(static_cast<size_t>(frame_w) * frame_h, 0));
    active = 0;
    left = top = 0;
    right = w - 1;
    bottom = h - 1;
    clip = true;
  }
  void Put(int x, int y, uint32_t color) {
    const int ax = left + x, ay = top + y;
    if (ax < 0 || ay < 0 || ax >= width || ay >= height) return;
    if (clip && (ax < left || ax > right || ay < top || ay > bottom)) return;
    const uint32_t kept = detail::KeptColour(color);
    pages[static_cast<size_t>(active)][static_cast<size_t>(ay * stride + ax)] =
        rgb ? PixelOfKept(kept) : kept;
  }
  // From the palette as displays show it, not from what the calls keep of it.
  static uint32_t PixelOfKept(uint32_t kept) {
    if (detail::IsRgbValue(kept)) return kept & detail::kRgbMask;
    return detail::PixelOf(detail::Palette()[kept & 0x0F]);
  }
  static uint32_t ValueOfPixel(uint32_t p) {
    for (uint32_t i = 0; i < 16; ++i) {
      if (detail::PixelOf(detail::Palette()[i]) == p) return i;
    }
    return detail::kRgbFlag | p;
  }
  uint32_t Get(int x, int y) const {
    const int ax = left + x, ay = top + y;
    if (ax < 0 || ay < 0 || ax >= width || ay >= height) return 0;
    const uint32_t p = pages[static_cast<size_t>(active)][static_cast<size_t>(ay * stride + ax)];
    return rgb ? ValueOfPixel(p) : p;
  }
};

// Every page of the frame as the model keeps it.
void ExpectPages(const Model& m, int step) {
  ASSERT_EQ(detail::FramePages(), static_cast<int>(m.pages.size()));
  for (size_t n = 0; n < m.pages.size(); ++n) {
    const uint8_t* bytes = detail::PageBytes(static_cast<int>(n));
    std::vector<uint32_t> got(m.pages[n].size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (m.rgb) {
        std::memcpy(&got[i], bytes + i * 4, 4);
      } else {
        got[i] = bytes[i];
      }
    }
    // The first pixel that differs, rather than two whole pages.
    size_t i = 0;
    while (i < got.size() && got[i] == m.pages[n][i]) ++i;
    ASSERT_EQ(i, got.size()) << "page " << n << " after step " << step << ": pixel ("
                             << i % static_cast<size_t>(m.stride) << ","
                             << i / static_cast<size_t>(m.stride) << ") is " << std::hex << got[i]
                             << ", not " << m.pages[n][i];
  }
}

int16_t Around(std::mt19937& rng, int limit) {
  return static_cast<int16_t>(static_cast<int>(rng() % static_cast<unsigned>(limit + 120)) - 60);
}

uint32_t AnyColour(std::mt19937& rng) {
  switch (rng() % 4) {
    case 0:
      return detail::kRgbFlag | (rng() & detail::kRgbMask);
    case 1:
      return rng();  // high bits that are not an RGB value's: only the low four count
    default:
      return rng() % 16;
  }
}

// Random calls; now and then a setting changes, and the frame is compared whole.
// change_screen may point *model at another model.
void RunCalls(Model** model, std::mt19937& rng, int steps, const auto& change_screen) {
  for (int step = 0; step < steps; ++step) {
    Model& m = **model;
    const unsigned what = rng() % 100;
    if (what < 3) {
      const int l = static_cast<int>(rng() % static_cast<unsigned>(m.width));
      const int t = static_cast<int>(rng() % static_cast<unsigned>(m.height));
      const int r = l + static_cast<int>(rng() % static_cast<unsigned>(m.width - l));
      const int b = t + static_cast<int>(rng() % static_cast<unsigned>(m.height - t));
      const bool clip = rng() % 3 != 0;
      SetViewport(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                  static_cast<int16_t>(b), clip);
      m.left = l, m.top = t, m.right = r, m.bottom = b, m.clip = clip;
    } else if (what < 5) {
      // A mode may have fewer pages than the frame: those calls are refused.
      SetActivePage(static_cast<int16_t>(rng() % m.pages.size()));
      m.active = detail::ActivePageNumber();
    } else if (what < 7) {
      SetWriteMode(static_cast<uint16_t>(rng() % 2));  // lines only: pixels are set
    } else if (what < 8) {
      // Now and then two entries show one colour: the lowest index is the one read.
      const auto index = static_cast<uint16_t>(rng() % 16);
      if (rng() % 2 == 0) {
        SetPalette(index, static_cast<int16_t>(rng() % 64));
      } else {
        SetRgbPalette(static_cast<int16_t>(rng() % 64), static_cast<int16_t>(rng() % 256),
                      static_cast<int16_t>(rng() % 256), static_cast<int16_t>(rng() % 256));
      }
    } else if (what < 9) {
      change_screen();
      ExpectPages(**model, step);
    } else if (what < 60) {
      const int16_t x = Around(rng, m.width), y = Around(rng, m.height);
      const uint32_t c = AnyColour(rng);
      PutPixel(x, y, c);
      m.Put(x, y, c);
    } else {
      const int16_t x = Around(rng, m.width), y = Around(rng, m.height);
      ASSERT_EQ(GetPixel(x, y), m.Get(x, y)) << "GetPixel(" << x << "," << y << ") step " << step;
    }
    if (step % 2000 == 0) ExpectPages(m, step);
  }
  ExpectPages(**model, steps);
}

TEST(PixelCalls, ClassicModesMatchTheModel) {
  testing::StartGraphics({.transfer_speed = 0});
  std::mt19937 rng(2024);
  // VGA's modes: the rows each shows of the 640 x 480 pages.
  constexpr int kRows[] = {200, 350, 480};
  Model m;
  m.Reset(640, 480, 640, 480, detail::FramePages(), false);
  auto change = [&] {
    const auto mode = static_cast<int16_t>(rng() % 3);
    SetGraphMode(mode);
    m.Reset(640, kRows[mode], 640, 480, detail::FramePages(), false);
  };
  Model* current = &m;
  RunCalls(&current, rng, 60000, change);
}

TEST(PixelCalls, WindowsOfEverySizeMatchTheModel) {
  testing::ResetPlatform();
  std::mt19937 rng(77);
  struct Size {
    int w, h;
  };
  constexpr Size kSizes[] = {{1, 1}, {37, 300}, {300, 37}, {800, 600}};
  std::vector<Model> models(std::size(kSizes));
  std::vector<int> ids;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    ids.push_back(InitWindow(kSizes[i].w, kSizes[i].h));
    ASSERT_GE(ids.back(), 0);
    models[i].Reset(kSizes[i].w, kSizes[i].h, kSizes[i].w, kSizes[i].h, detail::FramePages(), true);
  }
  // Each window keeps its own frame and settings; the model switches with it.
  Model* current = &models.back();
  auto change = [&] {
    const size_t n = rng() % std::size(kSizes);
    SetCurrentWindow(ids[n]);
    current = &models[n];
  };
  for (int round = 0; round < 8; ++round) {
    change();
    RunCalls(&current, rng, 8000, change);
  }
  testing::ResetPlatform();
}

TEST(PixelCalls, EndWithTheBgiLineWithoutGraphics) {
  for (const bool closed : {false, true}) {
    auto setup = [closed] {
      if (closed) {
        testing::StartGraphics();
        CloseGraph();
      } else {
        testing::ResetPlatform();
      }
    };
    EXPECT_EXIT(
        {
          setup();
          PutPixel(1, 1, 1);
        },
        ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized")
        << closed;
    EXPECT_EXIT(
        {
          setup();
          GetPixel(1, 1);
        },
        ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized")
        << closed;
  }
}

}  // namespace
}  // namespace gfx
