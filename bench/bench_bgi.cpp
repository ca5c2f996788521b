// The drawing families of the classic calls, each beside a floor that writes the
// same pixels in one pass: the rows of pixels the family's workload changes on a
// black screen, taken once beforehand and then set with one memset per run.
// Lines, circles, filled ellipses, a flood fill of most of the screen, a large
// concave polygon, and stroked text (skipped while no stroked font is built in).
// Then drawing far off the screen, each beside the same kind of drawing on it.
// And the families again in a 640 x 480 window of RGB pixels, beside the same
// one-pass floor in 32-bit pixels, with the window's cleardevice and putimage
// in each operation. And the classic image put in each operation on each plane
// unpacking path the CPU has, beside COPY_PUT on the same path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <vector>

#include "gfx/graph.h"
#include "gfx/shapes.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "gfx/windows.h"
#include "graphics/fonts/glyph_runs.h"
#include "graphics/fonts/stroke_font.h"
#include "graphics/plane_packing.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Run {
  uint32_t at;  // first pixel, y * 640 + x
  uint32_t length;
};

// A classic 640 x 480 mode, or a 640 x 480 window of RGB pixels.
void Start(bool rgb) {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  if (rgb) gfx::InitWindow(kW, kH);
  gfx::ClearDevice();
}

// The runs of pixels that workload changes on a black screen.
std::vector<Run> ChangedRuns(const std::function<void()>& workload, bool rgb) {
  Start(rgb);
  workload();
  const auto screen = gfx::testing::Screen();
  const size_t bytes = rgb ? 4 : 1;
  auto lit = [&](uint32_t at) {
    for (size_t k = 0; k < bytes; ++k) {
      if (screen[at * bytes + k] != 0) return true;
    }
    return false;
  };
  std::vector<Run> runs;
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      if (!lit(y * kW + x)) continue;
      if (!runs.empty() && runs.back().at + runs.back().length == y * kW + x) {
        ++runs.back().length;
      } else {
        runs.push_back({y * kW + x, 1});
      }
    }
  }
  return runs;
}

uint32_t Next(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

void Lines() {
  uint32_t s = 7;
  for (int i = 0; i < 400; ++i) {
    gfx::Line(static_cast<int16_t>(Next(s) % kW), static_cast<int16_t>(Next(s) % kH),
              static_cast<int16_t>(Next(s) % kW), static_cast<int16_t>(Next(s) % kH));
  }
}

void Circles() {
  for (int i = 0; i < 40; ++i) {
    gfx::Circle(static_cast<int16_t>(120 + (i % 5) * 100),
                static_cast<int16_t>(140 + (i % 3) * 100), static_cast<uint16_t>(20 + i * 5));
  }
}

void FillEllipses() {
  gfx::SetColor(14);
  gfx::SetFillStyle(gfx::kSolidFill, 9);
  for (int i = 0; i < 12; ++i) {
    gfx::FillEllipse(static_cast<int16_t>(100 + (i % 4) * 150),
                     static_cast<int16_t>(100 + (i / 4) * 140), static_cast<uint16_t>(30 + i * 4),
                     static_cast<uint16_t>(60 - i * 3));
  }
}

// The same ellipses round the screen's edges, each cut by the clip.
void FillEllipsesAcrossEdges() {
  gfx::SetColor(14);
  gfx::SetFillStyle(gfx::kSolidFill, 9);
  for (int i = 0; i < 12; ++i) {
    const int side = i % 4, along = i / 4;
    const int x = side == 0 ? 10 : side == 1 ? kW - 10 : 120 + along * 200;
    const int y = side == 2 ? 5 : side == 3 ? kH - 5 : 100 + along * 140;
    gfx::FillEllipse(static_cast<int16_t>(x), static_cast<int16_t>(y),
                     static_cast<uint16_t>(30 + i * 4), static_cast<uint16_t>(60 - i * 3));
  }
}

// Borders the flood must go round: a grid of rectangles in colour 15.
void FloodBorders() {
  gfx::SetColor(15);
  for (int16_t y = 20; y < 460; y += 60) {
    for (int16_t x = 20; x < 620; x += 60) gfx::Rectangle(x, y, x + 30, y + 30);
  }
}

void Flood() {
  gfx::SetFillStyle(gfx::kSolidFill, 3);
  gfx::FloodFill(0, 0, 15);
}

const std::array<gfx::Point, 24> kPolygon = [] {
  std::array<gfx::Point, 24> p{};
  // A twelve-pointed star: concave at every inner vertex.
  for (size_t i = 0; i < p.size(); ++i) {
    const double r = i % 2 == 0 ? 235 : 90;
    const double t = static_cast<double>(i) * 3.14159265358979 * 2 / p.size();
    p[i] = {static_cast<int16_t>(320 + r * __builtin_cos(t)),
            static_cast<int16_t>(240 + r * __builtin_sin(t))};
  }
  return p;
}();

void Polygon() {
  gfx::SetFillStyle(gfx::kSolidFill, 5);
  gfx::FillPoly(kPolygon);
}

void BitmapText() {
  gfx::SetTextStyle(gfx::kDefaultFont, gfx::kHorizDir, 1);
  for (int16_t y = 10; y < 460; y += 50) gfx::OutTextXY(10, y, "The quick brown fox jumps");
}
void Stroked() {
  gfx::SetTextStyle(gfx::kTriplexFont, gfx::kHorizDir, 4);
  for (int16_t y = 10; y < 460; y += 50) gfx::OutTextXY(10, y, "The quick brown fox jumps");
}

// The same text with no glyph kept from before: what a text costs the first
// time its font, size and glyph steps are drawn.
void StrokedFirstTime() {
  gfx::detail::ForgetGlyphRuns();
  Stroked();
}

void Family(benchmark::State& state, void (*setup)(), void (*workload)(), bool stroked, bool rgb) {
  if (stroked && gfx::detail::BuiltinStrokeFont(gfx::kTriplexFont) == nullptr) {
    state.SkipWithError("no stroked font is built in yet");
    return;
  }
  Start(rgb);
  setup();
  for (auto _ : state) {
    workload();
    benchmark::ClobberMemory();
  }
}

// n copies of v in the widest stores the C library has, as memset is for the
// classic floors: wmemset where wchar_t is 32 bits, else eight pixels a store
// (a plain loop or std::fill_n of 32-bit pixels stays one pixel a store at -O2).
void Fill32(uint32_t* p, size_t n, uint32_t v) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    wchar_t w;
    std::memcpy(&w, &v, sizeof w);
    std::wmemset(reinterpret_cast<wchar_t*>(p), w, n);
  } else {
    uint32_t eight[8];
    std::fill_n(eight, 8, v);
    size_t o = 0;
    for (; o + 8 <= n; o += 8) std::memcpy(p + o, eight, sizeof eight);
    for (; o < n; ++o) p[o] = v;
  }
}

void Floor(benchmark::State& state, void (*setup)(), void (*workload)(), bool stroked, bool rgb) {
  if (stroked && gfx::detail::BuiltinStrokeFont(gfx::kTriplexFont) == nullptr) {
    state.SkipWithError("no stroked font is built in yet");
    return;
  }
  const std::vector<Run> runs = ChangedRuns(
      [&] {
        setup();
        workload();
      },
      rgb);
  if (rgb) {
    std::vector<uint32_t> frame(kW * kH);
    uint32_t colour = 0x123456;
    for (auto _ : state) {
      for (const Run& r : runs) Fill32(&frame[r.at], r.length, colour);
      colour ^= 0x030303;
      benchmark::ClobberMemory();
    }
    return;
  }
  std::vector<uint8_t> frame(kW * kH);
  uint8_t colour = 1;
  for (auto _ : state) {
    for (const Run& r : runs) std::memset(&frame[r.at], colour, r.length);
    colour ^= 3;
    benchmark::ClobberMemory();
  }
}

void Nothing() {}

// Drawing far off the screen beside the same drawing on it: what the clip leaves
// to do should cost a fraction of what shows.
constexpr int kOffLines = 10000;

void Lines10000(int16_t y0, uint16_t style) {
  gfx::SetLineStyle(style, 0, gfx::kNormWidth);
  uint32_t s = 11;
  for (int i = 0; i < kOffLines; ++i) {
    const auto y = static_cast<int16_t>(y0 + static_cast<int16_t>(i % 400));
    gfx::Line(static_cast<int16_t>(Next(s) % kW), y, static_cast<int16_t>(Next(s) % kW),
              static_cast<int16_t>(y + 40));
  }
}
void OffLines() { Lines10000(30000, gfx::kSolidLine); }
void OnLines() { Lines10000(20, gfx::kSolidLine); }
void OffDashed() { Lines10000(30000, gfx::kDashedLine); }
void OnDashed() { Lines10000(20, gfx::kDashedLine); }
// Lines that cross the screen from ends far outside it, against the same
// number of lines across it from edge to edge.
void CrossingLines() {
  for (int i = 0; i < kOffLines; ++i) {
    const auto x = static_cast<int16_t>(i % kW);
    gfx::Line(x, -32768, static_cast<int16_t>(kW - 1 - x), 32767);
  }
}
void EdgeLines() {
  for (int i = 0; i < kOffLines; ++i) {
    const auto x = static_cast<int16_t>(i % kW);
    gfx::Line(x, 0, static_cast<int16_t>(kW - 1 - x), kH - 1);
  }
}

void HugePie() {
  gfx::SetFillStyle(gfx::kSolidFill, 4);
  gfx::PieSlice(0, 0, 0, 300, 32767);
}
void ScreenPie() {
  gfx::SetFillStyle(gfx::kSolidFill, 4);
  gfx::PieSlice(320, 240, 0, 300, 300);
}
void HugeCircle() { gfx::Circle(320, 240, 32767); }
void ScreenCircle() { gfx::Circle(320, 240, 239); }

// 100,000 vertices: spread over the whole 16-bit plane, or over the screen.
std::vector<gfx::Point> ZigZag(int32_t span, int32_t centre_x, int32_t centre_y) {
  std::vector<gfx::Point> p(100000);
  uint32_t s = 5;
  for (gfx::Point& v : p) {
    v = {static_cast<int16_t>(centre_x + static_cast<int32_t>(Next(s) % span) - span / 2),
         static_cast<int16_t>(centre_y + static_cast<int32_t>(Next(s) % span) - span / 2)};
  }
  return p;
}
void PlanePoly() {
  static const std::vector<gfx::Point> p = ZigZag(65535, 0, 0);
  gfx::SetFillStyle(gfx::kSolidFill, 2);
  gfx::FillPoly(p);
}
void ScreenPoly() {
  static const std::vector<gfx::Point> p = ZigZag(479, 320, 240);
  gfx::SetFillStyle(gfx::kSolidFill, 2);
  gfx::FillPoly(p);
}

void DeepBar() {
  gfx::SetAspectRatio(65535, 1);
  gfx::Bar3D(100, 100, 200, 200, 32767, true);
}
void ScreenBar() { gfx::Bar3D(100, 100, 200, 200, 100, true); }

// The whole screen in a background colour other than black, so that each of
// its pixels is one the floor writes.
void BlueBackground() { gfx::SetBkColor(1); }
void Clear() { gfx::ClearDevice(); }

// An image of the window's own pixels put back beside where it came from, in
// each operation: the floor writes the same pixels once.
std::vector<uint8_t> g_image;
void TakeImage() {
  for (int16_t i = 0; i < 60; ++i) {
    gfx::SetColor(static_cast<uint32_t>(i % 15 + 1));
    gfx::Line(100, static_cast<int16_t>(100 + i * 3), 299, static_cast<int16_t>(249 - i));
  }
  g_image.assign(gfx::ImageBytes(100, 100, 299, 249), 0);
  gfx::GetImage(100, 100, 299, 249, g_image);
}
template <uint16_t Mode>
void PutImageIn() {
  gfx::PutImage(103, 105, g_image, Mode);
}

// The floor of an image put: each of its rows combined with the screen's in one
// pass, every pixel of the block read and written whether it changes or not.
template <uint16_t Mode>
void PutImageFloor(benchmark::State& state, void (*)(), void (*)(), bool, bool) {
  constexpr size_t kIw = 200, kIh = 150, kAt = 105 * kW + 103;
  std::vector<uint32_t> frame(kW * kH, 0x102030);
  std::vector<uint32_t> image(kIw * kIh);
  uint32_t s = 5;
  for (uint32_t& v : image) v = Next(s) & 0xFFFFFF;
  for (auto _ : state) {
    for (size_t y = 0; y < kIh; ++y) {
      uint32_t* to = &frame[kAt + y * kW];
      const uint32_t* from = &image[y * kIw];
      for (size_t x = 0; x < kIw; ++x) {
        if constexpr (Mode == gfx::kCopyPut) to[x] = from[x];
        if constexpr (Mode == gfx::kXorPut) to[x] ^= from[x];
        if constexpr (Mode == gfx::kOrPut) to[x] |= from[x];
        if constexpr (Mode == gfx::kAndPut) to[x] &= from[x];
        if constexpr (Mode == gfx::kNotPut) to[x] = ~from[x] & 0xFFFFFF;
      }
    }
    benchmark::ClobberMemory();
  }
}

// The classic image put in one mode with one plane unpacking path, which the
// CPU may lack; each mode is held against COPY_PUT on the same path.
struct UnpackingPath {
  gfx::detail::PlanePath path;
  const char* name;
};
constexpr UnpackingPath kUnpackingPaths[] = {{gfx::detail::PlanePath::kGfni, "gfni"},
                                             {gfx::detail::PlanePath::kAvx512, "avx512"},
                                             {gfx::detail::PlanePath::kAvx2, "avx2"},
                                             {gfx::detail::PlanePath::kSse2, "sse2"},
                                             {gfx::detail::PlanePath::kPortable, "portable"}};

void ClassicPut(benchmark::State& state, gfx::detail::PlanePath path, uint16_t mode) {
  Start(false);
  TakeImage();
  if (!gfx::detail::UsePlanePath(path)) {
    state.SkipWithError("the CPU lacks this path");
    return;
  }
  for (auto _ : state) {
    gfx::PutImage(103, 105, g_image, mode);
    benchmark::ClobberMemory();
  }
  gfx::detail::UsePlanePath(gfx::detail::PlanePath::kFastest);
}

// A screen of single pixels put, or read back: the time of one call is the
// benchmark's time over its items.
void EveryPixel(benchmark::State& state, bool rgb, bool read) {
  Start(rgb);
  uint32_t sum = 0;
  for (auto _ : state) {
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) {
        if (read) {
          sum += gfx::GetPixel(x, y);
        } else {
          gfx::PutPixel(x, y, static_cast<uint32_t>((x + y) & 15));
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  state.counters["items_per_iteration"] = kW * kH;
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

int main(int argc, char** argv) {
  struct Entry {
    const char* name;
    void (*setup)();
    void (*workload)();
    bool stroked;
  };
  const Entry kFamilies[] = {
      {"lines_400", Nothing, Lines, false},
      {"circles_40", Nothing, Circles, false},
      {"fillellipse_12", Nothing, FillEllipses, false},
      {"floodfill_screen", FloodBorders, Flood, false},
      {"fillpoly_star24", Nothing, Polygon, false},
      {"stroked_text_10x25", Nothing, Stroked, true},
  };
  std::vector<regionfx_bench::Target> targets;
  for (const Entry& e : kFamilies) {
    const std::string measured = std::string("bgi/") + e.name;
    const std::string floor = std::string("floor/") + e.name;
    benchmark::RegisterBenchmark(measured.c_str(), Family, e.setup, e.workload, e.stroked, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(floor.c_str(), Floor, e.setup, e.workload, e.stroked, false)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back(
        {measured, floor, 3, std::string(e.name) + " within 3x of its pixels' writes"});
  }
  struct Pair {
    const char* off;
    void (*off_workload)();
    const char* on;
    void (*on_workload)();
    double max_ratio;
    const char* note;
  };
  const Pair kOffScreen[] = {
      {"offscreen/lines_10000_at_y30000", OffLines, "onscreen/lines_10000", OnLines, 0.2,
       "10,000 lines far below the screen within 0.2x of the same on it"},
      {"offscreen/dashed_10000_at_y30000", OffDashed, "onscreen/dashed_10000", OnDashed, 0.2,
       "the same, dashed"},
      {"offscreen/lines_10000_from_far_ends", CrossingLines, "onscreen/lines_10000_edge_to_edge",
       EdgeLines, 2, "lines from the plane's edges across the screen within 2x of edge to edge"},
      {"offscreen/pieslice_r32767_at_corner", HugePie, "onscreen/pieslice_r300", ScreenPie, 3,
       "a pie slice of radius 32767 at the corner within 3x of one of 300"},
      {"offscreen/circle_r32767", HugeCircle, "onscreen/circle_r239", ScreenCircle, 5,
       "a circle of radius 32767 round the screen within 5x of one of 239"},
      {"offscreen/fillpoly_100000_over_the_plane", PlanePoly, "onscreen/fillpoly_100000",
       ScreenPoly, 1, "100,000 vertices over the 16-bit plane within 1x of over the screen"},
      {"offscreen/bar3d_depth_32767_aspect_65535", DeepBar, "onscreen/bar3d_depth_100", ScreenBar,
       3, "bar3d of a bounded depth within 3x of an on-screen one"},
  };
  for (const Pair& p : kOffScreen) {
    benchmark::RegisterBenchmark(p.off, Family, Nothing, p.off_workload, false, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(p.on, Family, Nothing, p.on_workload, false, false)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({p.off, p.on, p.max_ratio, p.note});
  }
  for (const Entry& e : kFamilies) {
    const std::string measured = std::string("rgb/") + e.name;
    const std::string floor = std::string("floor32/") + e.name;
    benchmark::RegisterBenchmark(measured.c_str(), Family, e.setup, e.workload, e.stroked, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(floor.c_str(), Floor, e.setup, e.workload, e.stroked, true)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({measured, floor, 2,
                       std::string(e.name) + " in an RGB window within 2x of its 32-bit writes"});
  }
  // Filled ellipses the clip cuts walk all their rows, shown or not: reported
  // beside the writes of what shows, with no target.
  for (const bool rgb : {false, true}) {
    const std::string measured =
        rgb ? "rgb/fillellipse_12_across_edges" : "bgi/fillellipse_12_across_edges";
    const std::string floor =
        rgb ? "floor32/fillellipse_12_across_edges" : "floor/fillellipse_12_across_edges";
    benchmark::RegisterBenchmark(measured.c_str(), Family, Nothing, FillEllipsesAcrossEdges, false,
                                 rgb)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(floor.c_str(), Floor, Nothing, FillEllipsesAcrossEdges, false, rgb)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({measured, floor, 0, "the 12 filled ellipses round the screen's edges"});
  }
  for (const bool rgb : {false, true}) {
    for (const bool read : {false, true}) {
      const std::string name =
          std::string(rgb ? "rgb/" : "bgi/") + (read ? "getpixel" : "putpixel") + "_every_pixel";
      benchmark::RegisterBenchmark(name.c_str(), EveryPixel, rgb, read)
          ->Unit(benchmark::kMicrosecond);
      targets.push_back({name, "", 3,
                         std::string(read ? "getpixel" : "putpixel") +
                             (rgb ? " in an RGB window" : "") + " under 3 ns a call"});
    }
  }
  // Rows of the RGB window only: classic image blocks and clearing have their
  // own table in bench_classic.
  using FloorFn = void (*)(benchmark::State&, void (*)(), void (*)(), bool, bool);
  struct RgbEntry {
    Entry e;
    FloorFn floor;
  };
  const RgbEntry kRgbOnly[] = {
      {{"cleardevice", BlueBackground, Clear, false}, Floor},
      {{"bitmap_text_10x25", Nothing, BitmapText, false}, Floor},
      {{"putimage_copy_200x150", TakeImage, PutImageIn<gfx::kCopyPut>, false},
       PutImageFloor<gfx::kCopyPut>},
      {{"putimage_xor_200x150", TakeImage, PutImageIn<gfx::kXorPut>, false},
       PutImageFloor<gfx::kXorPut>},
      {{"putimage_or_200x150", TakeImage, PutImageIn<gfx::kOrPut>, false},
       PutImageFloor<gfx::kOrPut>},
      {{"putimage_and_200x150", TakeImage, PutImageIn<gfx::kAndPut>, false},
       PutImageFloor<gfx::kAndPut>},
      {{"putimage_not_200x150", TakeImage, PutImageIn<gfx::kNotPut>, false},
       PutImageFloor<gfx::kNotPut>},
  };
  for (const auto& [e, floor_fn] : kRgbOnly) {
    const std::string measured = std::string("rgb/") + e.name;
    const std::string floor = std::string("floor32/") + e.name;
    benchmark::RegisterBenchmark(measured.c_str(), Family, e.setup, e.workload, e.stroked, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(floor.c_str(), floor_fn, e.setup, e.workload, e.stroked, true)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({measured, floor, 2,
                       std::string(e.name) + " in an RGB window within 2x of its 32-bit writes"});
  }
  // The classic put modes on every unpacking path, each beside COPY_PUT on it
  // (bench_classic has the fastest path's rows beside their floors).
  struct NamedMode {
    uint16_t mode;
    const char* name;
  };
  const NamedMode kModes[] = {{gfx::kCopyPut, "copy"},
                              {gfx::kXorPut, "xor"},
                              {gfx::kOrPut, "or"},
                              {gfx::kAndPut, "and"},
                              {gfx::kNotPut, "not"}};
  for (const auto& [path, path_name] : kUnpackingPaths) {
    const std::string copy = std::string("bgi/putimage_copy_200x150/") + path_name;
    for (const auto& [mode, mode_name] : kModes) {
      const std::string measured =
          std::string("bgi/putimage_") + mode_name + "_200x150/" + path_name;
      benchmark::RegisterBenchmark(measured.c_str(), ClassicPut, path, mode)
          ->Unit(benchmark::kMicrosecond);
      if (mode == gfx::kCopyPut) continue;
      targets.push_back({measured, copy, 1.5,
                         std::string("putimage ") + mode_name + " within 1.5x of COPY_PUT, " +
                             path_name + " unpacking"});
    }
  }
  // Stroked text drawn with no glyph kept, beside the same text drawn again:
  // what making the glyphs' runs adds (no target; the first drawing walks the
  // strokes as a drawing that keeps nothing would).
  for (const bool rgb : {false, true}) {
    const std::string kind = rgb ? "rgb/" : "bgi/";
    const std::string measured = kind + "stroked_text_10x25_first_time";
    benchmark::RegisterBenchmark(measured.c_str(), Family, Nothing, StrokedFirstTime, true, rgb)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back({measured, kind + "stroked_text_10x25", 0,
                       std::string("stroked text with no glyph kept, beside the same drawn again") +
                           (rgb ? ", RGB window" : "")});
  }
  return regionfx_bench::RunWithRatios(argc, argv, targets);
}
