// Classic programs (a main of their own): image calls at full speed unless the
// user asks for pacing with --speed, and signals that end a program that only
// draws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "gif_reader.h"
#include "program_run.h"

namespace {

// One getimage and ten putimage of 640 x 100: 11 * 32,006 bytes.
constexpr int kImageBytes = 11 * (6 + 4 * 80 * 100);

// A classic program's recording: its frame delays add up to its virtual time.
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

// Reads from fd until text has come, at most limit.
bool ReadUntil(int fd, const std::string& text, std::chrono::milliseconds limit) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (got.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Headless, with no key ever to come and no key check: before, only SIGKILL
// ended such a program.
TEST(ClassicBreak, SignalsEndAProgramThatOnlyDraws) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    regionfx_test::TempDir dir;
    const std::string err_path = dir.File("err.txt");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int null = open("/dev/null", O_RDONLY);
      if (err < 0 || null < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
      dup2(out[1], STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      dup2(null, STDIN_FILENO);
      close(out[0]);
      setenv("CLASSIC_LOOP", "draw", 1);
      setenv("REGIONFX_OPTIONS", "--video=headless", 1);
      execl(CLASSIC_LOOPS, CLASSIC_LOOPS, static_cast<char*>(nullptr));
      _exit(121);
    }
    close(out[1]);
    EXPECT_TRUE(ReadUntil(out[0], "ready\n", std::chrono::seconds(10))) << "it never drew";
    kill(pid, sig);
    int status = 0;
    bool ended = false;
    // A bound against a hang, not a measure of speed.
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    close(out[0]);
    EXPECT_TRUE(ended) << "still drawing 5 s after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    std::ifstream err(err_path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "^C\n");
  }
}

}  // namespace
