// What the fuzzers that run the whole store share: a swap directory of their
// own for the process, the store emptied between inputs, and the checks that
// hold after every operation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "gfx/heap.h"
#include "gfx/testing.h"
#include "regionstore/store.h"
#include "slots.h"

namespace regionfx_fuzz {

// Aborts, naming the caller's line, so that a finding says which check failed.
inline void Check(bool ok, int line = __builtin_LINE(), const char* file = __builtin_FILE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at %s:%d\n", file, line);
  std::abort();
}

// Made once; never destroyed, so that the exit handler can still remove it.
inline const std::string& SwapDirectory() {
  static const std::string* const dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "regionfx-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *dir;
}

// Every block the heap handed out belongs to exactly one slot.
inline void CheckHeapMatchesSlots() {
  uint32_t owned = 0;
  for (const regionstore::SlotBuffer& b : regionstore::SlotBuffers) {
    Check((b.Buf == nullptr) == (b.BufSize == 0));
    owned += b.BufSize;
  }
  Check(gfx::testing::HeapInUse() == owned);
}

// Gives the slots' blocks back and empties the tables for the next input.
inline void ReleaseStore() {
  for (regionstore::SlotBuffer& b : regionstore::SlotBuffers) {
    if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
    b = regionstore::SlotBuffer{};
  }
  regionstore::InitStore();
}

// A fresh platform without pacing and a store in the fuzzer's swap directory.
inline void StartStore(const gfx::testing::PlatformSettings& settings) {
  gfx::testing::StartGraphics(settings);
  regionstore::StoreError = regionstore::kNoError;
  regionstore::StoreIoFailed = false;
  regionstore::SwapDir = SwapDirectory();
}

}  // namespace regionfx_fuzz
