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

TEST_P(BgiExample, DrawsItsGoldenPicture) {
  const std::string name = GetParam();
  regionfx_test::TempDir dir;
  const std::string shot = dir.File("shot.png");
  const std::string options = "--video=headless --speed=max --keys=' ' --screenshot=" + shot;
  ASSERT_EQ(setenv("REGIONFX_OPTIONS", options.c_str(), 1), 0);
  const auto run = regionfx_test::RunIn(dir.path(), std::string(EXAMPLES_BIN_DIR) + "/bgi_" + name, {});
  unsetenv("REGIONFX_OPTIONS");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string golden = std::string(EXAMPLES_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("REGIONFX_UPDATE_GOLDENS") != nullptr) {
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << golden;
  }
  const auto got = regionfx_test::ReadIndexedPng(shot);
  const auto want = regionfx_test::ReadIndexedPng(golden);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(want.has_value()) << golden << " missing: REGIONFX_UPDATE_GOLDENS=1 makes it";
  EXPECT_EQ(got->palette, want->palette);
  ASSERT_EQ(got->pixels.size(), want->pixels.size());
  int differ = 0;
  for (size_t i = 0; i < got->pixels.size(); ++i) differ += got->pixels[i] != want->pixels[i];
  EXPECT_EQ(differ, 0) << "pixels differing from " << golden;
}

INSTANTIATE_TEST_SUITE_P(Classic, BgiExample,
                         ::testing::Values("lines", "circles", "fills", "text", "palette", "pages"),
                         [](const auto& info) { return info.param; });

}  // namespace
