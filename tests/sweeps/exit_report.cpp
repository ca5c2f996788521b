// Preloaded into a program by scripts/soak.sh: when the program exits, writes to
// the file that REGIONFX_EXIT_REPORT names its peak resident memory, "peak_kb N"
// (the kernel's VmHWM, the program's own high-water mark, which the kernel
// counts only roughly, to a few hundred kB), the heap malloc has taken from the
// system, "heap_kb N" (exact), and the file descriptors it still has open, one
// "fd N TARGET" line each.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void ReportPeak(std::FILE* out) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned long kb = 0;
    if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) std::fprintf(out, "peak_kb %lu\n", kb);
  }
  std::fclose(status);
}

// malloc's arena only grows until trimmed, so at exit it is close to the peak.
void ReportHeap(std::FILE* out) {
  const struct mallinfo2 info = mallinfo2();
  std::fprintf(out, "heap_kb %zu\n", (info.arena + info.hblkhd) / 1024);
}

void ReportDescriptors(std::FILE* out) {
  const int own = fileno(out);
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return;
  const int listing = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own || fd == listing) continue;
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    std::fprintf(out, "fd %d %s\n", fd, target);
  }
  closedir(dir);
}

__attribute__((destructor)) void ReportAtExit() {
  const char* path = std::getenv("REGIONFX_EXIT_REPORT");
  if (path == nullptr) return;
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return;
  ReportPeak(out);
  ReportHeap(out);
  ReportDescriptors(out);
  std::fclose(out);
}

}  // namespace
