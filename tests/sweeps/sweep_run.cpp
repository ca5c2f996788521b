#include "sweep_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "gfx/file.h"
#include "gfx/graph.h"
#include "gfx/heap.h"
#include "regionstore/store.h"
#include "slots.h"
#include "swapfile.h"

namespace regionfx_sweep {
namespace {

namespace gt = gfx::testing;
using regionstore::Rectangle;
using regionstore::SlotBuffer;
using regionstore::SlotBuffers;
using regionstore::SlotImages;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

const SlotBuffer& BufferOf(int16_t slot) { return SlotBuffers[static_cast<std::size_t>(slot)]; }
uint16_t IdOf(int16_t slot) { return SlotImages[static_cast<std::size_t>(slot)].Id; }

void Blank(const Rectangle& r) {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(r.X1, r.Y1, r.X2, r.Y2);
}

std::filesystem::path MakeTempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "regionfx-branch-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    _exit(2);
  }
  return pattern;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

Picture Capture(const Rectangle& r) {
  Picture picture{r, {}};
  const auto screen = gt::Screen();
  const int x0 = std::max<int>(0, r.X1);
  const int x1 = std::min<int>(kWidth - 1, r.X2);
  if (x0 > x1) return picture;
  for (int y = std::max<int>(0, r.Y1); y <= std::min<int>(kHeight - 1, r.Y2); ++y) {
    const auto row = screen.subspan(static_cast<std::size_t>(y) * kWidth);
    picture.pixels.insert(picture.pixels.end(), row.begin() + x0, row.begin() + x1 + 1);
  }
  return picture;
}

void ReleaseStore() {
  for (SlotBuffer& b : SlotBuffers) {
    if (b.Buf != nullptr) gfx::FreeMem(b.Buf, b.BufSize);
    b = SlotBuffer{};
  }
  regionstore::InitStore();
}

bool SwapFileExists(uint16_t id) { return std::filesystem::exists(regionstore::SwapFileName(id)); }

std::vector<uint8_t> SwapFileBytes(uint16_t id) {
  std::ifstream in(regionstore::SwapFileName(id), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SweepRun::Store(uint16_t id, int16_t slot, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     uint16_t mode) {
  BeginCall();
  const bool held = BufferOf(slot).HeldBytes != 0;
  const uint16_t held_id = IdOf(slot);
  Picture picture = Capture({x1, y1, x2, y2});
  const std::vector<uint8_t> file_before = SwapFileBytes(id);
  const std::string call =
      "StoreRegion(" + std::to_string(id) + ", slot " + std::to_string(slot) + ")";

  if (regionstore::StoreRegion(id, slot, x1, y1, x2, y2, mode)) {
    kept_[id] = std::move(picture);
    return EndCall(true, call, slot);
  }
  const int16_t error = regionstore::StoreError;
  if (held && held_id == id) {
    // The older image of this id was flushed, or its flush failed; a heap
    // failure comes after a flush that succeeded and keeps it on disk.
    if (source_ != FaultSource::kHeap) kept_.erase(id);
  } else if (held && IdOf(slot) == held_id) {
    // The flush failed: the header still describes the flushed image, which is
    // lost; the new image's file was not reached.
    Expect(source_ == FaultSource::kFile, call + ": the flush failed without a file fault");
    Expect(error == regionstore::kSwapFileError,
           call + ": failed flush gave StoreError " + std::to_string(error));
    Expect(SwapFileBytes(id) == file_before, call + ": a failed flush touched another file");
    kept_.erase(held_id);
  } else if (source_ == FaultSource::kHeap) {
    // No buffer for the image, or for one band of it: no file touched.
    Expect(error == regionstore::kNoError,
           call + ": no buffer gave StoreError " + std::to_string(error));
    Expect(BufferOf(slot).Buf == nullptr, call + ": the slot keeps a buffer");
    Expect(SwapFileBytes(id) == file_before, call + ": a file was touched");
  } else {
    // Writing the swap file failed: a file the store created or emptied is
    // erased, older versions included; one it could not open stays as it was,
    // and an older image in it can still be recalled.
    Expect(error == regionstore::kSwapFileError,
           call + ": failed write gave StoreError " + std::to_string(error));
    const bool untouched = SwapFileExists(id) && SwapFileBytes(id) == file_before;
    Expect(!SwapFileExists(id) || untouched, call + ": a failed write left its file");
    if (!untouched) kept_.erase(id);
  }
  return EndCall(false, call, slot);
}

bool SweepRun::Recall(uint16_t id, int16_t slot, bool discard) {
  BeginCall();
  const bool held = BufferOf(slot).HeldBytes != 0;
  const uint16_t held_id = IdOf(slot);
  const std::string call = "RecallRegion(" + std::to_string(id) + ", slot " + std::to_string(slot) +
                           (discard ? ", discard)" : ")");

  if (regionstore::RecallRegion(id, slot, discard)) {
    Expect(kept_.contains(id), call + " succeeded for an image that is not kept");
    if (kept_.contains(id)) ExpectPicture(id, call);
    if (discard) kept_.erase(id);
    return EndCall(true, call, slot);
  }
  const int16_t error = regionstore::StoreError;
  if (held && held_id != id && IdOf(slot) == held_id) {
    // The flush of the image the slot held failed: that image is lost.
    Expect(source_ == FaultSource::kFile, call + ": the flush failed without a file fault");
    Expect(error == regionstore::kSwapFileError,
           call + ": failed flush gave StoreError " + std::to_string(error));
    kept_.erase(held_id);
  } else if (error == regionstore::kNoError) {
    // Drawn, but erasing the file failed: the file and so the image stay.
    Expect(source_ == FaultSource::kFile && discard, call + ": false with StoreError 0");
    Expect(SwapFileExists(id), call + ": the file went although erasing it failed");
    if (kept_.contains(id)) ExpectPicture(id, call + " before its failed erase");
  } else {
    // Reading failed, or the buffer could not grow to the file's size: the file
    // is kept.
    Expect(error == regionstore::kSwapFileError,
           call + ": failed read gave StoreError " + std::to_string(error));
    if (kept_.contains(id)) Expect(SwapFileExists(id), call + ": the file went");
    if (source_ == FaultSource::kHeap) {
      Expect(BufferOf(slot).Buf == nullptr, call + ": the slot keeps a buffer");
    }
  }
  return EndCall(false, call, slot);
}

bool SweepRun::Alloc(int16_t slot, uint16_t size) {
  BeginCall();
  const std::string call =
      "AllocSlotBuffer(slot " + std::to_string(slot) + ", " + std::to_string(size) + ")";
  // A held image goes with the old buffer, whatever the result.
  if (BufferOf(slot).HeldBytes != 0) kept_.erase(IdOf(slot));
  const bool ok = regionstore::AllocSlotBuffer(slot, size);
  if (!ok) {
    Expect(source_ == FaultSource::kHeap, call + ": failed without a short heap");
    Expect(regionstore::StoreError == regionstore::kNoError, call + ": StoreError not 0");
    Expect(BufferOf(slot).Buf == nullptr, call + ": the slot keeps a buffer");
  }
  return EndCall(ok, call, slot);
}

void SweepRun::BeginCall() {
  call_start_ = gt::FileOperationCount();
  if (!plan_) return;
  const std::size_t call = call_operations_.size();
  const uint32_t operations =
      call < plan_->call_operations.size() ? plan_->call_operations[call] : 0;
  for (uint32_t k = 0; k < operations; ++k) {
    // The copy is made here, before this run carries on and changes the files.
    const std::filesystem::path dir = MakeTempDir();
    for (const auto& entry : std::filesystem::directory_iterator(regionstore::SwapDir)) {
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    }
    int fds[2];
    if (pipe(fds) != 0) {
      Expect(false, "no pipe for a branch");
      std::filesystem::remove_all(dir);
      return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
      Expect(false, "no fork for a branch");
      close(fds[0]);
      close(fds[1]);
      std::filesystem::remove_all(dir);
      return;
    }
    if (pid == 0) {
      // The branch: the same state, its own copy of the swap files, and the
      // k-th operation of this call faulty. The file counter restarts here.
      close(fds[0]);
      for (const Branch& b : running_) close(b.fd);
      running_.clear();
      const BranchPlan plan = *plan_;
      plan_.reset();
      regionstore::SwapDir = dir.string() + "/";
      branch_ = BranchState{fds[1], dir, k};
      source_ = FaultSource::kFile;
      call_start_ = 0;
      gt::ClearFileFaults();
      gt::InjectFileFault({.op_index = k, .kind = plan.kind, .bytes = plan.bytes});
      return;
    }
    close(fds[1]);
    running_.push_back({pid, fds[0], call_start_ + k});
    while (static_cast<int>(running_.size()) >= plan_->parallel) ReapOldestBranch();
  }
}

bool SweepRun::EndCall(bool ok, const std::string& call, int16_t slot) {
  call_operations_.push_back(gt::FileOperationCount() - call_start_);
  const std::size_t index = call_operations_.size() - 1;
  if (plan_ && index < plan_->call_operations.size()) {
    Expect(call_operations_[index] == plan_->call_operations[index],
           call + " made another number of file operations than in the clean run");
  }
  Expect(gt::OpenFileCount() == 0, "a file left open by " + call);
  uint32_t owned = 0;
  for (const SlotBuffer& b : SlotBuffers) {
    Expect((b.Buf == nullptr) == (b.BufSize == 0), "buffer and size disagree after " + call);
    owned += b.BufSize;
  }
  Expect(gt::HeapInUse() == owned, "heap blocks not owned by a slot after " + call);
  if (!ok) {
    Expect(source_ != FaultSource::kNone, call + " failed in a clean run");
    Expect(BufferOf(slot).HeldBytes == 0, call + " failed and the slot still holds an image");
    if (failed_call_ < 0) {
      failed_call_ = static_cast<int>(index);
      failed_error_ = regionstore::StoreError;
      failed_slot_id_ = IdOf(slot);
    }
  } else if (branch_ && gt::FileOperationCount() > branch_->fault_operation) {
    // The faulty operation is behind us and changed no result. Whatever it did
    // shows in the images kept so far, which VerifyKept looks at; the rest of
    // the sequence is the clean run's.
    branch_->halted = true;
    return false;
  }
  return ok;
}

void SweepRun::Expect(bool ok, const std::string& problem) {
  if (!ok) problems_.push_back(problem);
}

void SweepRun::ExpectPicture(uint16_t id, const std::string& when) {
  const Picture& want = kept_.at(id);
  Expect(Capture(want.rect).pixels == want.pixels,
         "image " + std::to_string(id) + " shows other pixels after " + when);
}

void SweepRun::VerifyKept() {
  gt::ClearFileFaults();
  (void)gfx::IOResult();

  // Images still held in memory come back from there.
  std::set<uint16_t> verified;
  for (int16_t slot = 0; slot < regionstore::kSlotCount; ++slot) {
    if (BufferOf(slot).HeldBytes == 0) continue;
    const uint16_t id = IdOf(slot);
    if (!kept_.contains(id)) {
      Expect(false, "slot " + std::to_string(slot) + " holds image " + std::to_string(id) +
                        ", which is lost");
      continue;
    }
    Blank(kept_.at(id).rect);
    Expect(regionstore::RecallRegion(id, slot, false),
           "held image " + std::to_string(id) + " cannot be recalled");
    ExpectPicture(id, "recalling it from memory");
    verified.insert(id);
  }

  ReleaseStore();
  Expect(gt::HeapInUse() == 0, "heap blocks left once the buffers went");

  // The others from their swap files, as a later run of a program reads them.
  gt::StartGraphics({.transfer_speed = 0});
  regionstore::InitStore();
  for (const auto& [id, picture] : kept_) {
    if (verified.contains(id)) continue;
    Blank(picture.rect);
    Expect(regionstore::RecallRegion(id, 1, false),
           "kept image " + std::to_string(id) + " cannot be recalled from its swap file");
    ExpectPicture(id, "recalling it from its swap file in a later run");
  }
  ReleaseStore();
}

void SweepRun::FinishBranch() {
  std::ostringstream out;
  out << failed_call_ << '\n';
  for (std::string problem : problems_) {
    std::replace(problem.begin(), problem.end(), '\n', ' ');
    out << problem << '\n';
  }
  const bool sent = WriteAll(branch_->fd, out.str());
  close(branch_->fd);
  std::error_code ignored;
  std::filesystem::remove_all(branch_->dir, ignored);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(sent ? 0 : 3);
}

void SweepRun::ReapOldestBranch() {
  const Branch b = running_.front();
  running_.erase(running_.begin());
  std::istringstream in(ReadAll(b.fd));
  close(b.fd);
  int status = 0;
  while (waitpid(b.pid, &status, 0) < 0 && errno == EINTR) {
  }
  BranchResult result;
  result.operation = b.operation;
  std::string line;
  if (std::getline(in, line)) result.failed_call = std::stoi(line);
  while (std::getline(in, line)) result.problems.push_back(line);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.problems.push_back(
        WIFSIGNALED(status) ? "the branch died of signal " + std::to_string(WTERMSIG(status))
                            : "the branch ended with code " + std::to_string(WEXITSTATUS(status)));
  }
  results_.push_back(std::move(result));
}

std::vector<BranchResult> SweepRun::CollectBranches() {
  while (!running_.empty()) ReapOldestBranch();
  return std::exchange(results_, {});
}

}  // namespace regionfx_sweep
