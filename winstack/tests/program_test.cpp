// winstack as a user runs it: headless, in a fresh directory each time.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/graph.h"
#include "gfx/testing.h"
#include "png_image.h"
#include "program_run.h"
#include "regionstore/store.h"
#include "window_stack.h"

namespace {
namespace gt = gfx::testing;
using regionfx_test::ReadIndexedPng;
using regionfx_test::RunIn;
using regionfx_test::TempDir;

// The sixteen standard colours as 0xRRGGBB, in index order; number 6 is brown, 0xAA5500, not a
// dark yellow. The order matters because the pixels are compared as indexes.
const std::vector<uint32_t> kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The background and the status line of screen n, drawn in-process.
std::vector<uint8_t> QuietScreen(int16_t n) {
  // The expected picture comes from the program's own drawing functions, without any boxes: after
  // CloseBoxes nothing of them may remain.
  gt::StartGraphics();
  winstack::DrawBackground();
  winstack::DrawStatusLine(n);
  return {gt::Screen().begin(), gt::Screen().end()};
}

// All keys are given in advance, and the picture is saved in the test's directory. Keys use
// backslash notation, so "\\e" in the source reaches the program as \e, the Esc key.
regionfx_test::RunResult RunWinstack(const TempDir& dir, const std::string& keys) {
  return RunIn(dir.path(), WINSTACK_BIN,
               {"--video=headless", "--speed=max", "--keys=" + keys, "--screenshot=shot.png"});
}

TEST(Winstack, AfterNScreensLeavesTheSwapFilesAndAQuietScreen) {
  for (int n : {1, 3}) {
    TempDir dir;
    std::string keys;
    // One key is read per screen, so n - 1 spaces lead to the Esc on screen n. For n = 3, two
    // spaces pass screens 0 and 1, and the status line ends at 2.
    for (int i = 1; i < n; ++i) keys += ' ';
    auto r = RunWinstack(dir, keys + "\\e");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Closing the boxes does not delete their swap files: one for each box, QAV00000 to QAV00007,
    // is still there after the run.
    for (int id = 0; id < 8; ++id) {
      std::string name = "QAV0000" + std::to_string(id) + ".IMG";
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.File(name))) << name;
    }
    auto shot = ReadIndexedPng(dir.File("shot.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 480);
    EXPECT_EQ(shot->palette, kPalette);
    EXPECT_EQ(shot->pixels, QuietScreen(static_cast<int16_t>(n - 1))) << n << " screens";
  }
}

TEST(Winstack, KeysThatEndItAndKeysThatDoNot) {
  // last_screen is the number in the final status line, which equals the count of keys from 32 up
  // before the ending one. With "xy\\b", x passes screen 0, y passes screen 1, and backspace, code
  // 8, ends the run on screen 2.
  const struct {
    const char* keys;
    int16_t last_screen;
  } cases[] = {
      {"a\\e", 1},                      // a printable key is read and ignored
      {"\\xff\\t", 1},                  // 255 is printable too
      {"\\t", 0},                       // a control key ends after the screen
      {"\\r", 0},        {"\\x01", 0},  // Ctrl+A
      {"\\x00\\x48", 0},                // a cursor key: its first code is 0
      {"xy\\b", 2},                     // one key per screen
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto r = RunWinstack(dir, c.keys);
    ASSERT_EQ(r.exit_code, 0) << c.keys << r.err;
    auto shot = ReadIndexedPng(dir.File("shot.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixels, QuietScreen(c.last_screen)) << c.keys;
  }
}

TEST(Winstack, BreakKeyEndsWith255) {
  TempDir dir;
  // The exit code tells a break from an ordinary end by a control key, which gives 0.
  auto r = RunWinstack(dir, " \\c");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_NE(r.err.find("^C\n"), std::string::npos);
}

TEST(Winstack, SwapFileThatCannotBeCreatedShowsTheErrorLine) {
  TempDir dir;
  // A directory already has the name of box 0's swap file, so the very first save fails and
  // OpenBoxes calls ShowError(1).
  std::filesystem::create_directory(dir.File("QAV00000.IMG"));
  auto r = RunWinstack(dir, "\\e");
  // ShowError halts with 0, so the exit code does not reveal the failure; the picture has to.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("QAV00000.IMG")));
  auto shot = ReadIndexedPng(dir.File("shot.png"));
  ASSERT_TRUE(shot);
  // The line as it must look: green text on a black bar at the top left.
  gt::StartGraphics();
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, 100, 10);
  gfx::SetColor(2);
  // The first 1 is the code for a failed save, the second the value of StoreError.
  gfx::OutTextXY(0, 0, "OOPS!:1:1");
  int green = 0;
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 100; ++x) {
      ASSERT_EQ(shot->At(x, y), gfx::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)))
          << x << "," << y;
      // The count makes sure that there is text to compare: two plain black bars would match as
      // well.
      green += shot->At(x, y) == 2;
    }
  }
  EXPECT_GT(green, 20);
}

// Body makes no check of its own after InitGraph, so the exit code and this exact line come from
// the graphics library.
TEST(Winstack, WithoutGraphicsEndsWithTheBgiLine) {
  TempDir dir;
  auto r = RunIn(dir.path(), WINSTACK_BIN, {"--video=none"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "BGI Error: Graphics not initialized (use InitGraph)\n");
}

TEST(Winstack, BadOptionGivesExitCode2) {
  TempDir dir;
  auto r = RunIn(dir.path(), WINSTACK_BIN, {"--colour=red"});
  // A bad option has its own exit code, apart from 1 for missing graphics and 255 for a break.
  EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
