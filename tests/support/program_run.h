// Runs a program in a directory of its own, as a user would from a shell.
#pragma once

#include <string>
#include <vector>

namespace regionfx_test {

struct RunResult {
  int exit_code = -1;  // -1 when it did not end normally
  std::string err;     // standard error
};

// Runs program with args in dir, standard input from /dev/null, at most
// timeout_s seconds (then killed).
RunResult RunIn(const std::string& dir, const std::string& program,
                const std::vector<std::string>& args, int timeout_s = 60);
// The same with standard input a pipe that holds input and is then closed by
// its writer, so the program reads input and then the pipe's end.
RunResult RunWithInput(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args, const std::string& input,
                       int timeout_s = 60);

// A fresh empty directory, removed with everything in it when it goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace regionfx_test
