/*
 * Starts a program in a child process, waits for it with a time limit and returns its exit code
 * and standard error. RunIn and RunWithInput differ only in the descriptor they prepare for
 * standard input; both hand it to Run, which closes it. Standard output is not redirected. TempDir
 * supplies a directory that lives as long as the object.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace regionfx_test {

namespace {

// Runs program with standard input from in (closed here).
RunResult Run(const std::string& dir, const std::string& program,
              const std::vector<std::string>& args, int timeout_s, int in) {
  // A file rather than a pipe, so a program that writes a lot cannot block on a full buffer while
  // the parent only waits. It is in the program's own directory during the run and is removed
  // afterwards.
  std::string err_path = dir + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The copy made by dup2 does not carry the close-on-exec flag, so descriptor 0 survives execv
    // while the original is closed.
    dup2(in, 0);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // No search of PATH takes place, and a relative program path is resolved after chdir, that is,
    // from dir.
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers inherited from
    // the parent; the caller sees 127, or 126 from the failed chdir above, as an ordinary exit
    // code.
    _exit(127);
  }
  if (in >= 0) close(in);
  RunResult result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child so that no zombie remains. Death by signal is not a normal exit,
      // so exit_code stays -1.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (FILE* f = std::fopen(err_path.c_str(), "r")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) result.err.append(buf, n);
    std::fclose(f);
  }
  std::filesystem::remove(err_path);
  return result;
}

}  // namespace

RunResult RunIn(const std::string& dir, const std::string& program,
                const std::vector<std::string>& args, int timeout_s) {
  return Run(dir, program, args, timeout_s, open("/dev/null", O_RDONLY | O_CLOEXEC));
}

RunResult RunWithInput(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args, const std::string& input,
                       int timeout_s) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Small enough for the pipe's buffer: written whole before the program starts.
  if (input.size() > 4096 ||
      write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("cannot fill the pipe");
  }
  // Closed before the fork, so the child inherits no write end and reads the end of the pipe after
  // the input.
  close(fds[1]);
  return Run(dir, program, args, timeout_s, fds[0]);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "regionfx-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code does not throw on file system errors, which matters inside a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace regionfx_test
