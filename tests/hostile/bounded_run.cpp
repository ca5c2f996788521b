/*
 * Forks a child that sets up its own descriptors, limit, user and directory before it execs the
 * program, while the parent polls the process id against a deadline. A setup step that fails in
 * the child shows only as exit code 126, and a failed exec as 127. Standard error travels through
 * a file: the child truncates it, and the parent reads it once the child is reaped.
 */
#include "bounded_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "hostile_names.h"

namespace regionfx_test {

pid_t Start(const Launch& launch, int* keys_writer) {
  // Built before the fork, since allocating memory is not async-signal-safe. The pointers borrow
  // the strings in launch.argv.
  std::vector<char*> argv;
  for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Both ends close on exec, so that no other program holds the input open.
  int keys[2] = {-1, -1};
  if (keys_writer != nullptr && pipe2(keys, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid != 0) {
    if (keys_writer != nullptr) {
      close(keys[0]);
      *keys_writer = keys[1];
    }
    return pid;
  }
  // The child: only async-signal-safe calls from here on.
  const int in = keys_writer != nullptr ? keys[0] : open("/dev/null", O_RDONLY);
  // Opened before the user and directory change, so a relative path counts from the caller's
  // directory and the caller's rights apply.
  const int err = open(launch.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) _exit(126);
  if (launch.file_size_limit != 0) {
    const rlimit limit{launch.file_size_limit, launch.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (launch.unprivileged && geteuid() == 0) {
    // Groups go first and the user last: after setuid the process no longer has the right to
    // change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
  }
  // Done as the final user, who must be able to enter the directory. A relative argv[0] is then
  // looked up from there.
  if (chdir(launch.dir.c_str()) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

Ended WaitBounded(pid_t pid, std::chrono::milliseconds bound, const std::string& err_path) {
  Ended ended;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() - start > bound) {
      ended.killed = true;
      kill(pid, SIGKILL);
      // Reaps the child so that no zombie stays. If it ended by itself just before the kill,
      // killed is set although status holds its own exit.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  if (!err_path.empty()) {
    if (std::FILE* f = std::fopen(err_path.c_str(), "r")) {
      char buf[4096];
      std::size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) ended.err.append(buf, n);
      std::fclose(f);
    }
  }
  return ended;
}

Ended RunBounded(const Launch& launch, std::chrono::milliseconds bound) {
  return WaitBounded(Start(launch), bound, launch.err_path);
}

bool UnprivilegedCanRun(const std::string& program) {
  if (geteuid() != 0) return true;
  // Giving up root cannot be undone, so a child does it and answers through its exit code. access
  // tests the real user, which setuid called by root changes too.
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look, so a condition that came true during the final sleep still counts.
  return ready();
}

}  // namespace regionfx_test
