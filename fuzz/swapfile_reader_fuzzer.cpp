// Arbitrary bytes as the swap file of an image id, recalled into a slot with no
// buffer, the default one, one smaller, as large as or larger than the file's
// header asks for, or one near the largest there is (65535 bytes). A buffer is
// replaced only for a header whose chunk plan fits. Whatever the file holds: no
// crash, no hang, no access outside a buffer, a result and StoreError the
// failure tables allow, no file left open, no heap block lost, and the slot fit
// to store and recall again.
//
// Input: buffer choice, flags, a size byte, then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gfx/graph.h"
#include "gfx/heap.h"
#include "gfx/testing.h"
#include "image_header.h"
#include "regionstore/store.h"
#include "slots.h"
#include "store_harness.h"
#include "swapfile.h"
#include "transitions.h"

namespace {

using regionfx_fuzz::Check;
using regionfx_fuzz::CheckHeapMatchesSlots;
using regionstore::SlotBuffers;

constexpr uint16_t kFileId = 7;
constexpr uint16_t kHeldId = 8;
constexpr uint16_t kCheckId = 9;
constexpr uint16_t kDefaultBuffer = 5000;
// A small image that any buffer of more than 262 bytes keeps in memory.
constexpr int16_t kSmallX2 = 31;
constexpr int16_t kSmallY2 = 15;

// kLargest: a buffer near the largest there is, 65535 - amount bytes.
enum BufferChoice : uint8_t { kNone, kDefault, kSmaller, kEqual, kLarger, kLargest, kChoiceCount };

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  Check(std::fclose(f) == 0);
}

bool Exists(uint16_t id) { return access(regionstore::SwapFileName(id).c_str(), F_OK) == 0; }

std::vector<uint8_t> Capture(int16_t x2, int16_t y2) {
  std::vector<uint8_t> pixels;
  const auto screen = gfx::testing::Screen();
  for (int y = 0; y <= y2; ++y) {
    for (int x = 0; x <= x2; ++x) pixels.push_back(screen[static_cast<std::size_t>(y) * 640 + x]);
  }
  return pixels;
}

void Blank() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, kSmallX2, kSmallY2);
}

void Paint(uint16_t pattern, uint16_t colour) {
  gfx::SetFillStyle(pattern, colour);
  gfx::Bar(0, 0, kSmallX2, kSmallY2);
}

// Recalls id into slot and checks that it shows pixels again.
void CheckRecalls(uint16_t id, int16_t slot, const std::vector<uint8_t>& pixels) {
  Blank();
  Check(regionstore::RecallRegion(id, slot, true));
  Check(Capture(kSmallX2, kSmallY2) == pixels);
}

// Every chunk lies inside the rectangle of the header the file gave, so nothing
// outside it may change, whatever the chunks hold.
void CheckDrawnOnlyInside(const regionstore::ImageHeader& h, const std::vector<uint8_t>& before) {
  const auto screen = gfx::testing::Screen();
  // The part of each row inside the rectangle, as [from, to); empty when the
  // row or the rectangle is outside the screen or reversed.
  const int from = std::clamp<int>(h.X1, 0, 640);
  const int to = std::clamp<int>(int{h.X2} + 1, 0, 640);
  for (int y = 0; y < 480; ++y) {
    const auto row = screen.begin() + static_cast<long>(y) * 640;
    const auto was = before.begin() + static_cast<long>(y) * 640;
    if (y < h.Y1 || y > h.Y2 || from >= to) {
      Check(std::equal(row, row + 640, was));
    } else {
      Check(std::equal(row, row + from, was) && std::equal(row + to, row + 640, was + to));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  regionfx_fuzz::FuzzInput in(data, size);
  const auto choice = static_cast<BufferChoice>(in.Byte() % kChoiceCount);
  const uint8_t flags = in.Byte();
  const uint8_t amount = in.Byte();
  const std::span<const uint8_t> file = in.Rest();

  const bool discard = (flags & 1) != 0;
  const bool hold_other = (flags & 2) != 0;
  const bool short_heap = (flags & 4) != 0;
  const auto slot = static_cast<int16_t>((flags >> 3) % regionstore::kSlotCount);

  const uint16_t wanted = file.size() >= 4 ? static_cast<uint16_t>(file[2] | file[3] << 8) : 0;
  uint16_t initial = 0;
  switch (choice) {
    case kNone:
      break;
    case kDefault:
      initial = kDefaultBuffer;
      break;
    case kSmaller:
      initial = wanted > amount + 1 ? static_cast<uint16_t>(wanted - 1 - amount) : 1;
      break;
    case kEqual:
      initial = wanted > 0 ? wanted : 1;
      break;
    case kLarger:
      initial = wanted < 65535 - amount ? static_cast<uint16_t>(wanted + 1 + amount) : 65535;
      break;
    case kLargest:
      initial = static_cast<uint16_t>(65535 - amount);
      break;
    default:
      break;
  }

  // A short heap has room for the first buffer and a little more, often too
  // little for the one the file asks for.
  gfx::testing::PlatformSettings settings{.transfer_speed = 0};
  if (short_heap) settings.heap_budget = uint32_t{initial} + uint32_t{amount} * 64;
  regionfx_fuzz::StartStore(settings);

  if (initial > 0) Check(regionstore::AllocSlotBuffer(slot, initial));
  std::vector<uint8_t> held_pixels;
  bool held = false;
  if (hold_other) {
    Paint(static_cast<uint16_t>(amount % 12), static_cast<uint16_t>(1 + amount % 15));
    held_pixels = Capture(kSmallX2, kSmallY2);
    held = regionstore::StoreRegion(kHeldId, slot, 0, 0, kSmallX2, kSmallY2, 0);
    Check(held || regionstore::StoreError == regionstore::kNoError);
  }
  WriteFile(regionstore::SwapFileName(kFileId), file);
  const auto screen = gfx::testing::Screen();
  const std::vector<uint8_t> before(screen.begin(), screen.end());

  const auto index = static_cast<std::size_t>(slot);
  const uint8_t* const buffer_before = SlotBuffers[index].Buf;
  const uint16_t size_before = SlotBuffers[index].BufSize;
  const bool ok = regionstore::RecallRegion(kFileId, slot, discard);
  const regionstore::ImageHeader& read = regionstore::SlotImages[index];
  CheckDrawnOnlyInside(read, before);
  // The buffer is replaced only for a header that asks for more and whose chunks
  // fit what it asks for; it then has exactly that size, or none when the heap
  // had not enough, and a recall that fails after growing gives the growth back.
  if (SlotBuffers[index].Buf != buffer_before || SlotBuffers[index].BufSize != size_before) {
    Check(read.BufSize > size_before && regionstore::ChunkPlanFits(read, read.BufSize));
    const uint16_t now = SlotBuffers[index].BufSize;
    Check(now == 0 || now == (ok ? read.BufSize : size_before));
  }

  const int16_t error = regionstore::StoreError;
  Check(error == regionstore::kNoError || error == regionstore::kSwapFileError);
  // The only false result with 0 left is a failed erase, and erasing a file
  // that was just read does not fail.
  Check(ok == (error == regionstore::kNoError));
  Check(gfx::testing::OpenFileCount() == 0);
  Check(SlotBuffers[static_cast<std::size_t>(slot)].HeldBytes == 0);
  CheckHeapMatchesSlots();
  // A read file is erased only after a successful read with discard.
  Check(Exists(kFileId) == !(ok && discard));

  // What was safe before stays so: the image the slot held is in its own swap
  // file now, and the slot stores and recalls again.
  if (!short_heap) {
    if (held) CheckRecalls(kHeldId, slot, held_pixels);
    Paint(static_cast<uint16_t>(1 + amount % 11), static_cast<uint16_t>(amount >> 4));
    const std::vector<uint8_t> pixels = Capture(kSmallX2, kSmallY2);
    const auto mode = static_cast<uint16_t>(regionstore::kModeToDisk | (amount & 0x17));
    Check(regionstore::StoreRegion(kCheckId, slot, 0, 0, kSmallX2, kSmallY2, mode));
    CheckRecalls(kCheckId, slot, pixels);
    Check(gfx::testing::OpenFileCount() == 0);
    CheckHeapMatchesSlots();
  }

  for (uint16_t id : {kFileId, kHeldId, kCheckId}) {
    std::remove(regionstore::SwapFileName(id).c_str());
  }
  regionfx_fuzz::ReleaseStore();
  return 0;
}
