// A recording of a headless fxshow run, decoded frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/console.h"
#include "gfx/graph.h"
#include "gfx/heap.h"
#include "gfx/testing.h"
#include "gif_reader.h"
#include "program_run.h"
#include "regionstore/store.h"
#include "showcase.h"

namespace {
namespace gt = gfx::testing;
using regionfx_test::Picture;

// 0xRRGGBB for each colour number. Colour 6 is the brown of EGA and VGA, with half the green of a
// dark yellow.
constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct InProcess {
  uint64_t run_micros = 0;     // virtual time of one whole cycle
  Picture after_first_recall;  // the screen right after image 0 came back
};

// The same run in-process, for the figures the recording must carry.
InProcess RunInProcess(const regionfx_test::TempDir& dir) {
  InProcess out;
  gt::ReleaseHeap();
  gt::StartGraphics();
  regionstore::InitStore();
  regionstore::SwapDir = dir.path() + "/";
  fxshow::DemoRect = {20, 20, 620, 180};
  fxshow::PrepareImages();
  fxshow::RevealEffect(0, 0);
  out.after_first_recall.assign(gt::Screen().begin(), gt::Screen().end());
  // A second, fresh start, so that the time measured covers one whole Run and not the pass above.
  gt::ReleaseHeap();
  gt::StartGraphics();
  regionstore::InitStore();
  // Typed ahead, so that the key check at the end of the first cycle finds it.
  gt::TypeKeys("\x1b");
  fxshow::Run();
  out.run_micros = gt::VirtualMicros();
  // The directory is the caller's temporary one, so the global must not go on naming it.
  regionstore::SwapDir.clear();
  gt::ReleaseHeap();
  return out;
}

TEST(FxshowRecording, DecodesWithTheRunsTimeAndShowsTheFirstRecall) {
  regionfx_test::TempDir dir;
  auto r = regionfx_test::RunIn(dir.path(), FXSHOW_BIN,
                                {"--video=headless", "--keys=\\e", "--record=run.gif"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto gif = regionfx_test::ReadGif(dir.File("run.gif"));
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->width, 640);
  EXPECT_EQ(gif->height, 480);
  ASSERT_GE(gif->palette.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(gif->palette[i], kPalette[i]) << "colour " << i;
  for (const auto& f : gif->frames) EXPECT_GE(f.delay, 2);

  // A directory of its own, so the in-process swap files stay apart from those of the program's
  // run.
  regionfx_test::TempDir scratch;
  InProcess expected = RunInProcess(scratch);
  // Rounded to the nearest hundredth of a second, the unit of GIF delays: 1234567 microseconds
  // give 123.
  const int centiseconds = static_cast<int>((expected.run_micros + 5000) / 10000);
  EXPECT_NEAR(gif->TotalDelay(), centiseconds, 1) << gif->Delays();

  // Compares whole screens; which frame holds the recall depends on the timing, so any match will
  // do.
  bool seen = std::any_of(gif->frames.begin(), gif->frames.end(),
                          [&](const auto& f) { return f.picture == expected.after_first_recall; });
  EXPECT_TRUE(seen) << "no frame shows image 0 inside its blue border";
}

}  // namespace
