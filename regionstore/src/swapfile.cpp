#include "swapfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/heap.h"
#include "image_header.h"
#include "slots.h"
#include "transitions.h"
#include "wrap16.h"

namespace regionstore {
namespace {

constexpr std::size_t kIdDigits = 5;

// Whether this operation's Rewrite created or emptied the swap file: only such a
// file is ours to erase after a failed write. One the store could not open
// holds nothing of it.
bool FileRewritten = false;

// The directory a swap file name lies in: SwapDir up to its last separator.
std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

void ReportDirectoryInUse(const std::string& dir, const gfx::LockHolder& holder) {
  std::error_code ec;
  std::string shown = std::filesystem::absolute(dir, ec).lexically_normal().string();
  if (ec) shown = dir;
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  std::string by = "another process";
  if (holder.pid > 0) {
    by = "process " + std::to_string(holder.pid);
    if (!holder.name.empty()) by += " (" + holder.name + ")";
  }
  std::fprintf(stderr, "regionstore: swap directory %s is in use by %s; its files are left alone\n",
               shown.c_str(), by.c_str());
}

// The names are fixed, so two processes in one directory would overwrite each
// other's images: the first to touch it owns it until it ends. A directory that
// cannot be locked at all (missing, unreadable, no locks on its file system) is
// left to the open, which fails or works as it would have.
bool OwnSwapDirectory(const std::string& name) {
  // Such a name is refused by the open; cut at its NUL it would lock another.
  if (name.find('\0') != std::string::npos) return true;
  const std::string dir = DirectoryOf(name);
  gfx::LockHolder holder;
  if (gfx::LockDirectory(dir, holder) != gfx::LockResult::kInUse) return true;
  ReportDirectoryInUse(dir, holder);
  return false;
}

bool WriteHeader(int16_t slot) {
  SlotImages[slot].BufSize = SlotBuffers[slot].BufSize;
  gfx::Rewrite(StoreFile, gfx::FileAccess::kWrite);
  const bool opened = gfx::IOResult() == gfx::kIoOk;
  FileRewritten = opened;
  const HeaderBytes bytes = PackHeader(SlotImages[slot]);
  uint16_t moved = 0;
  gfx::BlockWrite(StoreFile, bytes.data(), kHeaderBytes, moved);
  return opened && gfx::IOResult() == gfx::kIoOk && moved == kHeaderBytes;
}

bool ReadHeader(int16_t slot) {
  gfx::Reset(StoreFile, gfx::FileAccess::kRead);
  // A short read still replaces the leading bytes of the slot's header.
  HeaderBytes bytes = PackHeader(SlotImages[slot]);
  HeaderBytes read{};
  uint16_t moved = 0;
  gfx::BlockRead(StoreFile, read.data(), kHeaderBytes, moved);
  std::copy_n(read.begin(), std::min<std::size_t>(moved, kHeaderBytes), bytes.begin());
  SlotImages[slot] = UnpackHeader(bytes);
  if (gfx::IOResult() != gfx::kIoOk || moved != kHeaderBytes) return false;
  const uint16_t wanted = SlotImages[slot].BufSize;
  const uint16_t have = SlotBuffers[slot].BufSize;
  // The recall's own check of the plan, made before the buffer is replaced: a
  // header that would fail it must not cost the slot its buffer, nor the heap
  // a larger one.
  if (!ChunkPlanFits(SlotImages[slot], std::max(wanted, have))) return false;
  // A buffer already as large as the file asks for is used as it is.
  return wanted <= have || AllocSlotBuffer(slot, wanted);
}

// The image size of two rows (columns) as wide (high) as the image. Its size
// depends only on the extent, so at the plane's last row (column) the band
// is taken one back rather than wrapped round.
uint16_t BandSize(const ImageHeader& h, bool columns) {
  if (columns) {
    const int16_t left = h.X1 == INT16_MAX ? int16_t{INT16_MAX - 1} : h.X1;
    return gfx::ImageSize(left, h.Y1, static_cast<int16_t>(left + 1), h.Y2);
  }
  const int16_t top = h.Y1 == INT16_MAX ? int16_t{INT16_MAX - 1} : h.Y1;
  return gfx::ImageSize(h.X1, top, h.X2, static_cast<int16_t>(top + 1));
}

// A failed recall gives back what its header made the buffer grow by, so damaged
// files cannot use up the heap one slot after another. A buffer the header
// could not get stays lost; StoreError and the header read are left alone.
void GiveBackGrowth(int16_t slot, uint16_t had) {
  SlotBuffer& b = SlotBuffers[slot];
  if (b.BufSize <= had) return;
  gfx::FreeMem(b.Buf, b.BufSize);
  b.HeldBytes = 0;
  // The block just freed was larger, so the old size is there to be had.
  b.Buf = had == 0 ? nullptr : static_cast<uint8_t*>(gfx::GetMem(had));
  b.BufSize = had;
}

}  // namespace

std::string PadId(uint16_t id) {
  std::string digits = std::to_string(id);
  digits.insert(0, kIdDigits - std::min(kIdDigits, digits.size()), '0');
  return digits;
}

std::string SwapFileName(uint16_t id) { return SwapDir + "QAV" + PadId(id) + ".IMG"; }

bool OpenSwapFile(int16_t slot, bool writing) {
  // An earlier failure must not count against this operation.
  (void)gfx::IOResult();
  StoreIoFailed = true;
  FileRewritten = false;
  const std::string name = SwapFileName(SlotImages[slot].Id);
  gfx::Assign(StoreFile, name);
  if (!OwnSwapDirectory(name)) return false;
  if (!(writing ? WriteHeader(slot) : ReadHeader(slot))) return false;
  StoreIoFailed = false;
  return true;
}

bool CloseSwapFile() {
  gfx::Close(StoreFile);
  if (gfx::IOResult() != gfx::kIoOk) StoreIoFailed = true;
  if (StoreIoFailed) {
    StoreError = kSwapFileError;
    return false;
  }
  return true;
}

bool SaveToDisk(int16_t slot) {
  ImageHeader& h = SlotImages[slot];
  const bool columns = (h.Mode & kModeColumns) != 0;
  const uint16_t extent = columns ? UnsignedDiff(h.X2, h.X1) : UnsignedDiff(h.Y2, h.Y1);
  // A reversed rectangle, or one without a band size, leaves no strip to plan.
  const uint16_t band = h.X2 < h.X1 || h.Y2 < h.Y1 ? 0 : BandSize(h, columns);
  if (band == 0) {
    StoreError = kBadRectangle;
    return false;
  }
  if (SlotBuffers[slot].BufSize < band && !AllocSlotBuffer(slot, band)) return false;

  h.StripStep = static_cast<uint16_t>(SlotBuffers[slot].BufSize / band);
  h.StripCount = static_cast<uint16_t>(extent / h.StripStep + (extent % h.StripStep != 0 ? 1 : 0));
  if (OpenSwapFile(slot, true)) RunTransition(slot, true);
  if (CloseSwapFile()) return true;

  if (FileRewritten) gfx::Erase(StoreFile);
  SlotBuffers[slot].HeldBytes = 0;
  // An erase that fails is no further failure.
  (void)gfx::IOResult();
  return false;
}

bool LoadFromDisk(int16_t slot, bool erase) {
  const uint16_t had = SlotBuffers[slot].BufSize;
  if (OpenSwapFile(slot, false)) RunTransition(slot, false);
  if (!CloseSwapFile()) {
    GiveBackGrowth(slot, had);
    return false;
  }
  if (erase) gfx::Erase(StoreFile);
  return gfx::IOResult() == gfx::kIoOk;
}

}  // namespace regionstore
