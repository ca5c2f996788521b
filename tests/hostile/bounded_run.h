// Starting a program the way a hostile-directory case needs: in a directory,
// maybe as nobody, under a file size limit or in a mount namespace of its own,
// and ending it by force when it outlives its bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace regionfx_test {

struct Launch {
  std::string dir;                // the working directory
  std::vector<std::string> argv;  // the program first
  std::string err_path;           // where standard error goes
  bool unprivileged = false;      // as nobody when the test runs as root
  uint64_t file_size_limit = 0;   // RLIMIT_FSIZE in bytes; 0 leaves it
};

struct Ended {
  int exit_code = -1;   // -1 unless it exited
  int signal = 0;       // the signal that ended it, if one did
  bool killed = false;  // it outlived its bound and was killed
  std::chrono::milliseconds took{0};
  std::string err;  // its standard error
};

// Starts launch and returns its process id. With keys_writer, its standard
// input is a pipe whose writing end comes back there (close it to end the
// input): a run with nothing typed that never ends by itself. Otherwise
// standard input is /dev/null.
pid_t Start(const Launch& launch, int* keys_writer = nullptr);

// Waits for pid up to bound, killing it (SIGKILL) when it is still there then.
// err_path, when given, is read into the result.
Ended WaitBounded(pid_t pid, std::chrono::milliseconds bound, const std::string& err_path);

// Start and WaitBounded in one.
Ended RunBounded(const Launch& launch, std::chrono::milliseconds bound);

// Whether a Launch with unprivileged set can start program: as root that means
// nobody must reach it, which a checkout in a private home directory forbids.
bool UnprivilegedCanRun(const std::string& program);

// Polls until ready() or the time is up; true when ready() came true.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit);

}  // namespace regionfx_test
