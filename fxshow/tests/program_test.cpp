// fxshow as a user runs it: headless, in a fresh directory each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "gif_reader.h"
#include "png_image.h"
#include "program_run.h"
#include "showcase.h"

namespace {
namespace gt = gfx::testing;
using regionfx_test::ReadIndexedPng;
using regionfx_test::RunIn;
using regionfx_test::RunWithInput;
using regionfx_test::TempDir;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian signed word; the caller makes sure that at + 1 is inside b. Values above
// 32767 come out negative, 48950 as -16586, so the size check below casts back to uint16_t.
int Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Run takes at most one key per cycle, so cycles - 1 spaces and an Esc give exactly that many
// cycles. The ninth cycle comes back to image 0, which works only if its first recall left the
// swap file in place.
TEST(Fxshow, AfterOneAndNineCyclesLeavesTheEightCodedSwapFiles) {
  for (int cycles : {1, 9}) {
    TempDir dir;
    std::string keys(static_cast<size_t>(cycles - 1), ' ');
    auto r = RunIn(
        dir.path(), FXSHOW_BIN,
        {"--video=headless", "--speed=max", "--keys=" + keys + "\\e", "--screenshot=shot.png"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int id = 0; id < 8; ++id) {
      std::vector<uint8_t> f = ReadFile(dir.File("QAV0000" + std::to_string(id) + ".IMG"));
      // Stops here on a missing or short file, because the words read below reach up to byte 19.
      ASSERT_GE(f.size(), 20u) << id;
      EXPECT_EQ(Word(f, 0), id);
      EXPECT_EQ(Word(f, 2), 5000);
      EXPECT_EQ(Word(f, 4), 20);
      EXPECT_EQ(Word(f, 6), 20);
      EXPECT_EQ(Word(f, 8), 620);
      EXPECT_EQ(Word(f, 10), 180);
      EXPECT_EQ(Word(f, 12), id | 0x10);
      // Bit 1 is set in ids 2, 3, 6 and 7, the horizontal effects. Integer division makes their
      // step 7, against 8 for the others.
      bool columns = (id & 2) != 0;
      EXPECT_EQ(Word(f, 14), columns ? 5000 / 650 : 5000 / 614) << "strip step of " << id;
      EXPECT_EQ(static_cast<uint16_t>(Word(f, 18)), 48950);
      EXPECT_LT(f.size(), 20u + 48950) << "coded records are smaller than the plain image";
    }
    auto shot = ReadIndexedPng(dir.File("shot.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(std::count(shot->pixels.begin(), shot->pixels.end(), 0), 640 * 480)
        << "each cycle ends on a cleared screen";
  }
}

TEST(Fxshow, FirstSaveFailingShowsTheErrorLineOverTheFirstPattern) {
  TempDir dir;
  // A directory with the name of image 0's swap file keeps the store from creating that file, so
  // the first StoreRegion fails.
  std::filesystem::create_directory(dir.File("QAV00000.IMG"));
  auto r = RunIn(dir.path(), FXSHOW_BIN,
                 {"--video=headless", "--speed=max", "--keys=\\e", "--screenshot=shot.png"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  auto shot = ReadIndexedPng(dir.File("shot.png"));
  ASSERT_TRUE(shot);
  // The expected picture is drawn in this process with the drawing calls of PrepareImages, in the
  // same order, up to the failing save.
  gt::StartGraphics();
  gfx::MoveTo(1, 1);
  gfx::OutText(fxshow::Headline);
  fxshow::DemoRect = {20, 20, 620, 180};
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(20, 20, 620, 180);
  gfx::SetColor(15);
  fxshow::FillWithText(fxshow::EffectNames[0]);
  // The error line clears its own background first, which wipes out the start of the headline.
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, 100, 10);
  gfx::SetColor(2);
  gfx::OutTextXY(0, 0, "OOPS!:1:1");
  std::vector<uint8_t> expected(gt::Screen().begin(), gt::Screen().end());
  EXPECT_EQ(shot->pixels, expected);
}

TEST(Fxshow, BreakKeyAndNoGraphics) {
  TempDir dir;
  auto r = RunIn(dir.path(), FXSHOW_BIN, {"--video=headless", "--speed=max", "--keys=\\c"});
  EXPECT_EQ(r.exit_code, 255);
  r = RunIn(dir.path(), FXSHOW_BIN, {"--video=none"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "BGI Error: Graphics not initialized (use InitGraph)\n");
}

// A run without a user always ends: once no key can come, the next key check
// finds the break key; a pipe is read as typed keys up to its end.
TEST(Fxshow, EndsWhenItsInputIsOver) {
  TempDir dir;
  // The space uses up the first cycle's key check, so the second finds no key left.
  auto r = RunIn(dir.path(), FXSHOW_BIN, {"--video=headless", "--speed=max", "--keys= "}, 20);
  EXPECT_EQ(r.exit_code, 255) << r.err;
  EXPECT_EQ(r.err, "^C\n");
  r = RunIn(dir.path(), FXSHOW_BIN, {"--video=headless", "--speed=max"}, 20);
  EXPECT_EQ(r.exit_code, 255) << "standard input at its end at once: " << r.err;
  EXPECT_EQ(r.err, "^C\n");
  r = RunWithInput(dir.path(), FXSHOW_BIN, {"--video=headless", "--speed=max", "--keys=\\e"},
                   "\x1b", 20);
  EXPECT_EQ(r.exit_code, 0) << "with --keys the pipe is not read: " << r.err;
}

// Seconds of virtual time a run recorded.
double RecordedSeconds(const TempDir& dir) {
  auto gif = regionfx_test::ReadGif(dir.File("run.gif"));
  // EXPECT rather than ASSERT, which needs a function returning void; a missing recording
  // therefore counts as 0 seconds.
  EXPECT_TRUE(gif.has_value());
  return gif ? gif->TotalDelay() / 100.0 : 0.0;
}

TEST(Fxshow, KeysFromAPipeAndAStopAfterAGivenTime) {
  TempDir one;
  auto r = RunIn(one.path(), FXSHOW_BIN, {"--video=headless", "--keys=\\e", "--record=run.gif"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  TempDir two;
  r = RunIn(two.path(), FXSHOW_BIN, {"--video=headless", "--keys= \\e", "--record=run.gif"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Subtracting the two runs cancels the start-up and the saving of the images and leaves the
  // second cycle, which includes the 1000 ms delay in Run.
  double cycle = RecordedSeconds(two) - RecordedSeconds(one);
  ASSERT_GT(cycle, 1.0);

  // A space (ignored), then Esc: two cycles, as the same keys typed ahead.
  TempDir piped;
  r = RunWithInput(piped.path(), FXSHOW_BIN, {"--video=headless", "--record=run.gif"}, " \x1b");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_DOUBLE_EQ(RecordedSeconds(piped), RecordedSeconds(two));

  // Esc typed at 5 s of the virtual clock ends the run at the end of that cycle.
  TempDir stopped;
  r = RunIn(stopped.path(), FXSHOW_BIN, {"--video=headless", "--stop-after=5", "--record=run.gif"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_GE(RecordedSeconds(stopped), 5.0);
  // The key is only looked at when a cycle ends, so the run may go on for up to one cycle past the
  // 5 s.
  EXPECT_LE(RecordedSeconds(stopped), 5.0 + cycle);
}

}  // namespace
