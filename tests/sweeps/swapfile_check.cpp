// Checks swap files left by the programs: each one is recalled by a fresh store,
// as a later run would read it, and must come back whole. Prints one line per
// file and exits non-zero when any fails.
//
// Usage: swapfile_check DIR ID... (DIR holds QAVnnnnn.IMG files)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/heap.h"
#include "gfx/testing.h"
#include "image_header.h"
#include "regionstore/store.h"
#include "slots.h"
#include "swapfile.h"

namespace {

void ReleaseStore() {
  for (regionstore::SlotBuffer& b : regionstore::SlotBuffers) {
    if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
    b = regionstore::SlotBuffer{};
  }
  regionstore::InitStore();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR ID...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    const auto id = static_cast<uint16_t>(std::strtoul(argv[i], nullptr, 10));
    gfx::testing::StartGraphics({.transfer_speed = 0});
    ReleaseStore();
    regionstore::SwapDir = dir + "/";
    const std::string name = regionstore::SwapFileName(id);
    const auto size = std::filesystem::exists(name) ? std::filesystem::file_size(name) : 0;
    const bool ok = regionstore::RecallRegion(id, 1, false);
    const regionstore::ImageHeader& h = regionstore::SlotImages[1];
    const bool same_id = h.Id == id;
    if (ok && same_id && gfx::testing::OpenFileCount() == 0) {
      std::printf("%s: ok, %ju bytes, image %d,%d-%d,%d mode 0x%02x, buffer %u\n", name.c_str(),
                  static_cast<uintmax_t>(size), h.X1, h.Y1, h.X2, h.Y2, h.Mode, h.BufSize);
    } else {
      ++failed;
      std::printf("%s: FAILED (%s, StoreError %d, header id %u)\n", name.c_str(),
                  ok ? "recalled" : "not recalled", regionstore::StoreError, h.Id);
    }
    ReleaseStore();
  }
  return failed == 0 ? 0 : 1;
}
