// A fresh directory of the test's own under the system's temporary one: what
// mkdtemp promises, on every system the tests build for.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace regionfx::test {

// Empty when no new directory could be made.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) return dir;
  }
  return {};
}

}  // namespace regionfx::test
