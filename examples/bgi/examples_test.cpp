// Each classic example runs headless through REGIONFX_OPTIONS, ends with 0, and
// leaves the picture of its golden PNG. With REGIONFX_UPDATE_GOLDENS=1 the
// screenshots replace the golden PNGs instead (look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "png_image.h"
#include "program_run.h"

namespace {

class BgiExample : public ::testing::TestWithParam<std::string> {};

// Runs the example as a separate program in a temporary directory, then compares its screenshot
// with the golden picture by palette and by pixel index.
TEST_P(BgiExample, DrawsItsGoldenPicture) {
  const std::string name = GetParam();
  regionfx_test::TempDir dir;
  const std::string shot = dir.File("shot.png");
  // The scripted space answers the getch() on which examples such as circles and fills wait before
  // closing.
  const std::string options = "--video=headless --speed=max --keys=' ' --screenshot=" + shot;
  ASSERT_EQ(setenv("REGIONFX_OPTIONS", options.c_str(), 1), 0);
  const auto run =
      regionfx_test::RunIn(dir.path(), std::string(EXAMPLES_BIN_DIR) + "/bgi_" + name, {});
  // Cleared before the first check on the run, so that a failed assertion cannot leave these
  // options set for later tests.
  unsetenv("REGIONFX_OPTIONS");
  // Checked ahead of the update branch, so a run that failed never replaces a golden picture.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string golden = std::string(EXAMPLES_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("REGIONFX_UPDATE_GOLDENS") != nullptr) {
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    // Leaves the test here and reports it as skipped, because nothing was compared.
    GTEST_SKIP() << "rewrote " << golden;
  }
  const auto got = regionfx_test::ReadIndexedPng(shot);
  const auto want = regionfx_test::ReadIndexedPng(golden);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(want.has_value()) << golden << " missing: REGIONFX_UPDATE_GOLDENS=1 makes it";
  // Equal indices can still show different colours, so the palette is compared as well.
  EXPECT_EQ(got->palette, want->palette);
  // Must stop the test on a mismatch: the loop below indexes both pictures by the size of the
  // first.
  ASSERT_EQ(got->pixels.size(), want->pixels.size());
  int differ = 0;
  for (size_t i = 0; i < got->pixels.size(); ++i) differ += got->pixels[i] != want->pixels[i];
  EXPECT_EQ(differ, 0) << "pixels differing from " << golden;
}

// The last argument names each test after its example, so a failure shows which picture is wrong.
INSTANTIATE_TEST_SUITE_P(Classic, BgiExample,
                         ::testing::Values("lines", "circles", "fills", "text", "palette", "pages"),
                         [](const auto& info) { return info.param; });

// The Windows dialect's examples: RGB screenshots of their own size, with a
// scripted mouse where they take one.
struct DialectRun {
  std::string name;
  std::string options;
  int exit_code;
};

// One run of a Windows dialect example: its own options are added to the common ones, and its exit
// code is compared with the expected one, which need not be 0.
class DialectExample : public ::testing::TestWithParam<DialectRun> {};

TEST_P(DialectExample, DrawsItsGoldenPicture) {
  const DialectRun& c = GetParam();
  regionfx_test::TempDir dir;
  const std::string shot = dir.File("shot.png");
  const std::string options = "--video=headless --speed=max " + c.options + " --screenshot=" + shot;
  ASSERT_EQ(setenv("REGIONFX_OPTIONS", options.c_str(), 1), 0);
  const auto run =
      regionfx_test::RunIn(dir.path(), std::string(EXAMPLES_BIN_DIR) + "/bgi_" + c.name, {});
  unsetenv("REGIONFX_OPTIONS");
  ASSERT_EQ(run.exit_code, c.exit_code) << run.err;
  const std::string golden = std::string(EXAMPLES_GOLDEN_DIR) + "/" + c.name + ".png";
  if (std::getenv("REGIONFX_UPDATE_GOLDENS") != nullptr) {
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << golden;
  }
  const auto got = regionfx_test::ReadRgbPng(shot);
  const auto want = regionfx_test::ReadRgbPng(golden);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(want.has_value()) << golden << " missing: REGIONFX_UPDATE_GOLDENS=1 makes it";
  // Both sides are compared, since 512 by 320 and 320 by 512 have the same number of pixels.
  ASSERT_EQ(got->width, want->width);
  ASSERT_EQ(got->height, want->height);
  int differ = 0;
  for (size_t i = 0; i < got->pixels.size(); ++i) differ += got->pixels[i] != want->pixels[i];
  EXPECT_EQ(differ, 0) << "pixels differing from " << golden;
}

// bouncing stops by itself after 120 frames and needs no key, while gradient and image_file wait
// in getch() and get a space.
INSTANTIATE_TEST_SUITE_P(
    WindowsDialect, DialectExample,
    ::testing::Values(
        // Two strokes, a colour change between them; the run ends when the
        // script does, as the break key (exit code 255).
        DialectRun{"mouse_paint",
                   "--mouse='move 40,40; down 40,40 @0.1; move 120,80 @+0.05; move 200,60 @+0.05;"
                   " move 300,200 @+0.05; up 300,200 @+0.05; rclick 10,10 @+0.1;"
                   " down 60,250 @+0.1; move 340,250 @+0.05; up 340,260 @+0.05'",
                   255},
        DialectRun{"bouncing", "", 0}, DialectRun{"gradient", "--keys=' '", 0},
        DialectRun{"image_file", "--keys=' '", 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
