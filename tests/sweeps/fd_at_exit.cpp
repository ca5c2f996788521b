// Preloaded into a program by scripts/soak.sh: when the program exits, writes
// the file descriptors it still has open, one "fd target" a line, to the file
// that REGIONFX_FD_REPORT names.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

__attribute__((destructor)) void ReportOpenDescriptors() {
  const char* path = std::getenv("REGIONFX_FD_REPORT");
  if (path == nullptr) return;
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return;
  const int own = fileno(out);
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) {
    std::fclose(out);
    return;
  }
  const int listing = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own || fd == listing) continue;
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    std::fprintf(out, "%d %s\n", fd, target);
  }
  closedir(dir);
  std::fclose(out);
}

}  // namespace
