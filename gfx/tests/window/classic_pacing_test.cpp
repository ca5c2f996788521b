// A classic program's image calls run at full speed unless the user asks for
// pacing with --speed: its recording's frame delays add up to its virtual time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gif_reader.h"
#include "program_run.h"

namespace {

// One getimage and ten putimage of 640 x 100: 11 * 32,006 bytes.
constexpr int kImageBytes = 11 * (6 + 4 * 80 * 100);

int RecordedCentiseconds(const std::string& speed_option) {
  regionfx_test::TempDir dir;
  const std::string gif = dir.File("run.gif");
  const std::string options = "--video=headless --record=" + gif + " " + speed_option;
  setenv("REGIONFX_OPTIONS", options.c_str(), 1);
  setenv("CLASSIC_LOOP", "images", 1);
  const auto run = regionfx_test::RunIn(dir.path(), CLASSIC_LOOPS, {});
  unsetenv("REGIONFX_OPTIONS");
  unsetenv("CLASSIC_LOOP");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto read = regionfx_test::ReadGif(gif);
  if (!read) {
    ADD_FAILURE() << "no recording with " << speed_option;
    return -1;
  }
  return read->TotalDelay();
}

TEST(ClassicPacing, ImageCallsArePacedOnlyWithSpeed) {
  const struct {
    const char* option;
    int centiseconds;  // the run's virtual time
  } rows[] = {
      {"", 0},
      {"--speed=max", 0},
      {"--speed=262144", kImageBytes * 100 / 262144},
      {"--speed=1048576", kImageBytes * 100 / 1048576},
  };
  for (const auto& row : rows) {
    const int got = RecordedCentiseconds(row.option);
    // A recording's frames last at least 2 hundredths each.
    EXPECT_NEAR(got, row.centiseconds, 4) << "REGIONFX_OPTIONS with '" << row.option << "'";
  }
}

}  // namespace
