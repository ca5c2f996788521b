// One run of a program-like sequence of store calls: each call that fails is
// checked against the store's failure tables, a model keeps the pixels of every
// image the store still promises to give back, and the run stops at the first
// failed call, as the programs do.
//
// A run can also branch at every file operation: before each call it forks one
// child per file operation the call makes, and each child carries on from
// there with that operation failing (or coming up short), so the sweep never
// replays the part of the sequence before the fault.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/testing.h"
#include "image_header.h"

namespace regionfx_sweep {

// What the fault of a run breaks, and so what a failed call must leave.
enum class FaultSource {
  kNone,  // a clean run: every call must succeed
  kFile,  // an injected file fault
  kHeap,  // a heap budget too small for one allocation
};

// The screen inside r (clipped to the screen), row by row.
struct Picture {
  regionstore::Rectangle rect;
  std::vector<uint8_t> pixels;
};

Picture Capture(const regionstore::Rectangle& r);

// Where a run branches: the number of file operations each call makes (from a
// clean run of the same sequence) and the fault each branch gets.
struct BranchPlan {
  std::vector<uint32_t> call_operations;
  gfx::testing::FaultKind kind = gfx::testing::FaultKind::kFail;
  uint16_t bytes = 0;  // for kShort
  int parallel = 8;    // branches running at once
};

struct BranchResult {
  uint32_t operation = 0;  // index of the faulty file operation in the sequence
  int failed_call = -1;
  std::vector<std::string> problems;
};

class SweepRun {
 public:
  explicit SweepRun(FaultSource source) : source_(source) {}
  SweepRun(const SweepRun&) = delete;
  SweepRun& operator=(const SweepRun&) = delete;

  // The sequences' store calls. Each returns the call's own result; after a
  // false one the sequence must stop. A branch whose fault has passed without
  // failing a call also gets false, to skip the rest, which is the clean run's.
  bool Store(uint16_t id, int16_t slot, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
             uint16_t mode);
  bool Recall(uint16_t id, int16_t slot, bool discard);
  bool Alloc(int16_t slot, uint16_t size);

  // Puts every image the tables say is kept back on a cleared screen, from
  // memory where a slot still holds it, else from its swap file in a fresh
  // store, and expects its pixels; expects no heap block left behind once the
  // buffers are given back. Ends with the platform reset and the store empty.
  void VerifyKept();

  // Makes this (clean) run branch before every call, as planned.
  void BranchAtEveryFileOperation(BranchPlan plan) { plan_ = std::move(plan); }
  bool is_branch() const { return branch_.has_value(); }
  // In a branch, after the sequence and VerifyKept: reports to the run it
  // branched from and ends the process.
  [[noreturn]] void FinishBranch();
  // In the run that branched: waits for every branch and returns its result.
  std::vector<BranchResult> CollectBranches();

  int failed_call() const { return failed_call_; }
  int16_t failed_error() const { return failed_error_; }
  uint16_t failed_slot_id() const { return failed_slot_id_; }
  // File operations made by each call so far.
  const std::vector<uint32_t>& call_operations() const { return call_operations_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Branch {
    pid_t pid;
    int fd;
    uint32_t operation;
  };
  struct BranchState {
    int fd;
    std::filesystem::path dir;
    uint32_t fault_operation;  // counted from the call it branched at
    bool halted = false;       // the fault passed and every call so far succeeded
  };

  void BeginCall();
  bool EndCall(bool ok, const std::string& call, int16_t slot);
  void Expect(bool ok, const std::string& problem);
  void ExpectPicture(uint16_t id, const std::string& when);
  void ReapOldestBranch();

  FaultSource source_;
  std::map<uint16_t, Picture> kept_;  // by image id
  std::vector<uint32_t> call_operations_;
  uint32_t call_start_ = 0;
  int failed_call_ = -1;
  int16_t failed_error_ = 0;
  uint16_t failed_slot_id_ = 0;
  std::vector<std::string> problems_;

  std::optional<BranchPlan> plan_;
  std::vector<Branch> running_;
  std::vector<BranchResult> results_;
  std::optional<BranchState> branch_;
};

// Gives back every slot buffer and empties the tables, so that a platform reset
// orphans nothing.
void ReleaseStore();

bool SwapFileExists(uint16_t id);
std::vector<uint8_t> SwapFileBytes(uint16_t id);  // empty when there is none

}  // namespace regionfx_sweep
