// User fonts at names a hostile directory controls: only a regular file is read,
// and anything else is passed over at once, never waited on or read from.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "chr_font_writer.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "gfx/text.h"
#include "hostile_names.h"

namespace {

namespace fs = std::filesystem;
using regionfx_test::Hostile;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// InstallUserFont(name) in a child process, so that a call that would wait
// forever fails the test instead of hanging it. -1 when it had to be killed.
int InstallInChild(const std::string& name) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);  // a guard against a child left behind, far beyond the bound below
    const int16_t code = gfx::InstallUserFont(name);
    _exit(code == gfx::kGrFontNotFound ? 0 : code < 0 ? 100 - code : 1);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UserFontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::ResetPlatform();
    std::string pattern = (fs::temp_directory_path() / "gfx_fonts_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "here");
    fs::create_directory(root_ / "outside");
    font_ = regionfx_test::WriteChrFont(regionfx_test::SmallChrFont());
  }
  void TearDown() override {
    gfx::testing::ResetPlatform();
    fs::remove_all(root_);
  }

  std::string Name() const { return (root_ / "here" / "MINE.CHR").string(); }
  std::string Outside() const { return (root_ / "outside").string(); }

  fs::path root_;
  std::vector<uint8_t> font_;
};

class HostileFontName : public UserFontFileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFontName, IsNotFoundAtOnceAndLeftAsItWas) {
  if (!regionfx_test::MakeHostile(GetParam(), Name(), Outside()))
    GTEST_SKIP() << "cannot be made here";
  // What a link points at is a real font, so a followed link would load it.
  WriteBytes(root_ / "outside" / "precious.txt", font_);
  const auto before = regionfx_test::RecordTree(root_.string());
  if (GetParam() == Hostile::kHardLink) {
    // A second name of a regular file is a regular file: read, never written.
    EXPECT_EQ(gfx::InstallUserFont(Name()), 11);
  } else {
    // Here only once the child showed it returns.
    ASSERT_EQ(InstallInChild(Name()), 0) << "0 is kGrFontNotFound, -1 a call that never returned";
    EXPECT_EQ(gfx::InstallUserFont(Name()), gfx::kGrFontNotFound);
    EXPECT_EQ(gfx::GraphResult(), gfx::kGrFontNotFound);
  }
  EXPECT_EQ(regionfx_test::TreeDifference(before, regionfx_test::RecordTree(root_.string())), "");
}

INSTANTIATE_TEST_SUITE_P(Fonts, HostileFontName, ::testing::ValuesIn(regionfx_test::AllHostile()),
                         [](const auto& info) { return regionfx_test::CaseName(info.param); });

TEST_F(UserFontFileTest, DevicesAreNotFontsAndAreNeverOpened) {
  // /dev/tty waits for a line or fails with no terminal; /dev/zero never ends.
  for (const char* device : {"/dev/tty", "/dev/zero", "/dev/null", "/dev/stdin", "/dev/fd/0"}) {
    SCOPED_TRACE(device);
    if (!fs::exists(fs::symlink_status(device))) continue;
    EXPECT_EQ(InstallInChild(device), 0);
  }
}

TEST_F(UserFontFileTest, AHostileNameHereDoesNotHideTheFontInThePath) {
  fs::create_directory(root_ / "path");
  WriteBytes(root_ / "path" / "MINE.CHR", font_);
  fs::create_directory(Name());
  const fs::path old_cwd = fs::current_path();
  fs::current_path(root_ / "here");
  int16_t driver = gfx::kDetect, mode = 0;
  gfx::InitGraph(driver, mode, (root_ / "path").string());
  const int16_t font = gfx::InstallUserFont("MINE.CHR");
  fs::current_path(old_cwd);
  EXPECT_EQ(font, 11);
}

TEST_F(UserFontFileTest, ARegularFontLoadsAndAnOverlongOneIsInvalid) {
  WriteBytes(Name(), font_);
  EXPECT_EQ(gfx::InstallUserFont(Name()), 11);
  std::vector<uint8_t> huge = font_;
  huge.resize((1 << 20) + 1, 0);
  const std::string big = (root_ / "here" / "BIG.CHR").string();
  WriteBytes(big, huge);
  EXPECT_EQ(gfx::InstallUserFont(big), gfx::kGrInvalidFont);
  EXPECT_EQ(gfx::InstallUserFont(std::string("MINE.CHR\0x", 10)), gfx::kGrFontNotFound);
}

}  // namespace
