// The writer and the reader together: a painted screen, a random rectangle
// stored with a random mode word into a slot with a random buffer, then recalled
// from memory or from its swap file, into the same slot or one with another
// buffer. Every store succeeds, and every recall that has an image to show
// brings back every pixel of the rectangle (as far as it lies on the screen)
// and changes nothing else; no file is left open and no heap block is lost.
//
// Input: how to recall, the mode word, the two buffer sizes, the rectangle's
// corners, a colour, then 5-byte bars painted over the screen.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "regionstore/store.h"
#include "slots.h"
#include "store_harness.h"
#include "swapfile.h"

namespace {

using regionfx_fuzz::Check;
using regionstore::SlotBuffers;

constexpr uint16_t kId = 11;
constexpr int16_t kSlot = 4;
constexpr int16_t kOtherSlot = 9;

enum RecallWay : uint8_t {
  kSameSlot,            // from memory when held, else from the file
  kFlushedSameSlot,     // the held image written out first, read from the file
  kFlushedOtherSlot,    // likewise, into a slot with another buffer
  kUnflushedOtherSlot,  // another slot: only an image that went to disk is there
};

// Corners from anywhere in a margin around the screen, so that rectangles
// reach off each edge as well.
int16_t Coordinate(uint16_t word, int span) { return static_cast<int16_t>(word % span - 64); }

void PaintScreen(uint8_t colour, std::span<const uint8_t> bars) {
  gfx::SetFillStyle(static_cast<uint16_t>(1 + colour % 11), static_cast<uint16_t>(colour >> 4));
  gfx::Bar(0, 0, 639, 479);
  for (std::size_t i = 0; i + 5 <= bars.size(); i += 5) {
    const auto x = static_cast<int16_t>(bars[i] * 640 / 256);
    const auto y = static_cast<int16_t>(bars[i + 1] * 480 / 256);
    gfx::SetFillStyle(static_cast<uint16_t>(bars[i + 4] % 12),
                      static_cast<uint16_t>(bars[i + 4] >> 4));
    gfx::Bar(x, y, static_cast<int16_t>(x + bars[i + 2]), static_cast<int16_t>(y + bars[i + 3]));
  }
  // A sprinkle of lone pixels, so that coded strips hold literals too.
  uint32_t state = colour * 2654435761u + static_cast<uint32_t>(bars.size());
  for (int k = 0; k < 200; ++k) {
    state = state * 1103515245u + 12345u;
    gfx::PutPixel(static_cast<int16_t>((state >> 8) % 640),
                  static_cast<int16_t>((state >> 20) % 480), static_cast<uint16_t>(state & 15));
  }
}

std::vector<uint8_t> ScreenCopy() {
  const auto screen = gfx::testing::Screen();
  return {screen.begin(), screen.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  regionfx_fuzz::FuzzInput in(data, size);
  const uint8_t how = in.Byte();
  const uint16_t mode = in.Word();
  const uint16_t buffer = in.Word();
  const uint16_t other_buffer = in.Word();
  int16_t x1 = Coordinate(in.Word(), 768);
  int16_t y1 = Coordinate(in.Word(), 608);
  int16_t x2 = Coordinate(in.Word(), 768);
  int16_t y2 = Coordinate(in.Word(), 608);
  const uint8_t colour = in.Byte();
  const std::span<const uint8_t> bars = in.Rest();

  const auto way = static_cast<RecallWay>(how & 3);
  const bool discard = (how & 4) != 0;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);

  regionfx_fuzz::StartStore({.transfer_speed = 0});
  // Rectangles too large for one image block are left to the tests.
  if (gfx::ImageSize(x1, y1, x2, y2) == 0) return 0;
  // A buffer of 0 leaves the slot without one: the store gives it the default.
  if (buffer != 0) Check(regionstore::AllocSlotBuffer(kSlot, buffer));
  if (other_buffer != 0) Check(regionstore::AllocSlotBuffer(kOtherSlot, other_buffer));

  PaintScreen(colour, bars);
  const std::vector<uint8_t> painted = ScreenCopy();
  Check(regionstore::StoreRegion(kId, kSlot, x1, y1, x2, y2, mode));
  Check(regionstore::StoreError == regionstore::kNoError);
  Check(ScreenCopy() == painted);
  const bool held = SlotBuffers[kSlot].HeldBytes != 0;
  // Held exactly when smaller than the buffer the store found (it may have
  // grown one too small for a band since).
  const uint16_t found = buffer != 0 ? buffer : 5000;
  Check(held == ((mode & regionstore::kModeToDisk) == 0 && gfx::ImageSize(x1, y1, x2, y2) < found));
  Check(access(regionstore::SwapFileName(kId).c_str(), F_OK) == (held ? -1 : 0));

  // Another picture, so that a strip not drawn back shows.
  gfx::SetFillStyle(gfx::kInterleaveFill, static_cast<uint16_t>(15 - colour % 16));
  gfx::Bar(0, 0, 639, 479);
  const std::vector<uint8_t> cover = ScreenCopy();

  if (way == kFlushedSameSlot || way == kFlushedOtherSlot) Check(regionstore::FlushSlot(kSlot));
  const int16_t target = way == kSameSlot || way == kFlushedSameSlot ? kSlot : kOtherSlot;
  const bool on_disk = !held || way != kSameSlot;
  const bool expect_shown = way != kUnflushedOtherSlot || !held;
  const bool ok = regionstore::RecallRegion(kId, target, discard);
  Check(ok == expect_shown);
  Check(regionstore::StoreError == (ok ? regionstore::kNoError : regionstore::kSwapFileError));

  // Row by row: the rectangle's part of the row from the painted screen, the
  // rest from the cover.
  const auto screen = gfx::testing::Screen();
  const int from = ok ? std::clamp<int>(x1, 0, 640) : 0;
  const int to = ok ? std::clamp<int>(x2 + 1, 0, 640) : 0;
  for (int y = 0; y < 480; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * 640;
    const bool crossed = y >= y1 && y <= y2 && from < to;
    const auto* now = screen.data() + row;
    const bool right = crossed
                           ? std::equal(now, now + from, cover.data() + row) &&
                                 std::equal(now + from, now + to, painted.data() + row + from) &&
                                 std::equal(now + to, now + 640, cover.data() + row + to)
                           : std::equal(now, now + 640, cover.data() + row);
    if (!right) {
      std::fprintf(stderr, "row %d wrong after recall %d of %d,%d,%d,%d mode %#x\n", y, way, x1, y1,
                   x2, y2, mode);
      std::abort();
    }
  }

  // A recall from the file erases it with discard; one from memory drops the
  // image there and leaves whatever file there is.
  const bool file_now = access(regionstore::SwapFileName(kId).c_str(), F_OK) == 0;
  if (ok && on_disk) Check(file_now == !discard);
  if (ok && !on_disk) Check((SlotBuffers[kSlot].HeldBytes == 0) == discard);
  Check(gfx::testing::OpenFileCount() == 0);
  regionfx_fuzz::CheckHeapMatchesSlots();

  std::remove(regionstore::SwapFileName(kId).c_str());
  regionfx_fuzz::ReleaseStore();
  return 0;
}
