// Fault sweeps over whole program-like sequences: every file operation failing
// in turn, every transfer coming up short in turn, and every allocation of the
// store failing in turn. After each: the failed call's result and StoreError as
// the failure tables say, no file left open, no heap block lost, no file left
// by a failed write, and every image still kept recalls to its pixels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "gfx/testing.h"
#include "regionstore/store.h"
#include "sequences.h"
#include "slots.h"
#include "sweep_run.h"

namespace regionfx_sweep {
namespace {

namespace gt = gfx::testing;

struct SequenceCase {
  const char* name;
  void (*sequence)(SweepRun&);
  int allocations;  // the store's allocations in a clean run
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c) { return out << c.name; }

// What a run ends with: enough to tell apart the allocations that failed.
struct Outcome {
  int failed_call = -1;
  int16_t error = 0;
  uint16_t failed_slot_id = 0;
  uint32_t heap_in_use = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

constexpr uint32_t kBudget = 655360;
constexpr int kProblemsShown = 5;

class FaultSweep : public ::testing::TestWithParam<SequenceCase> {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "regionfx-sweep-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    ReleaseStore();
    regionstore::SwapDir.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A fresh platform, store and swap directory for the next run.
  void Start(uint32_t heap_budget) {
    ReleaseStore();
    gt::StartGraphics({.heap_budget = heap_budget, .transfer_speed = 0});
    regionstore::InitStore();
    regionstore::StoreError = regionstore::kNoError;
    regionstore::StoreIoFailed = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::filesystem::remove(entry.path());
    }
    regionstore::SwapDir = dir_.string() + "/";
  }

  static void Report(const std::vector<std::string>& problems, const std::string& where) {
    for (const std::string& p : problems) ADD_FAILURE() << where << ": " << p;
  }

  // The file operations each call of a clean run makes, checking the run.
  std::vector<uint32_t> CleanCallOperations() {
    Start(kBudget);
    SweepRun run(FaultSource::kNone);
    GetParam().sequence(run);
    Report(run.problems(), "clean run");
    return run.call_operations();
  }

  // A clean run that branches at every file operation into a run where that
  // operation is faulty; returns how many branches saw a call fail.
  int SweepFileOperations(gt::FaultKind kind, uint16_t bytes, uint32_t& operations) {
    const std::vector<uint32_t> plan = CleanCallOperations();
    operations = 0;
    for (uint32_t n : plan) operations += n;

    Start(kBudget);
    SweepRun run(FaultSource::kNone);
    run.BranchAtEveryFileOperation({.call_operations = plan, .kind = kind, .bytes = bytes});
    GetParam().sequence(run);
    if (run.is_branch()) {
      run.VerifyKept();
      run.FinishBranch();
    }
    const std::vector<BranchResult> results = run.CollectBranches();
    Report(run.problems(), "the run the branches left");

    EXPECT_EQ(results.size(), operations);
    int failed = 0;
    int shown = 0;
    for (const BranchResult& r : results) {
      if (r.failed_call >= 0) ++failed;
      if (kind == gt::FaultKind::kFail && r.failed_call < 0) {
        ADD_FAILURE() << "file operation " << r.operation << " failed and no call reported it";
      }
      if (!r.problems.empty() && shown++ < kProblemsShown) {
        Report(r.problems, "file operation " + std::to_string(r.operation) + " faulty");
      }
    }
    EXPECT_LE(shown, kProblemsShown) << shown << " faulty operations gave problems in all";
    return failed;
  }

  Outcome RunWithBudget(uint32_t budget, bool verify) {
    Start(budget);
    SweepRun run(FaultSource::kHeap);
    GetParam().sequence(run);
    const Outcome outcome{run.failed_call(), run.failed_error(), run.failed_slot_id(),
                          gt::HeapInUse()};
    if (verify) {
      run.VerifyKept();
      Report(run.problems(), "heap budget " + std::to_string(budget));
    }
    return outcome;
  }

  std::filesystem::path dir_;
};

TEST_P(FaultSweep, CleanRunRecallsEveryImage) {
  Start(kBudget);
  SweepRun run(FaultSource::kNone);
  GetParam().sequence(run);
  EXPECT_EQ(run.failed_call(), -1);
  run.VerifyKept();
  Report(run.problems(), "clean run");
}

TEST_P(FaultSweep, EveryFileOperationFailingInTurn) {
  uint32_t operations = 0;
  const int failed = SweepFileOperations(gt::FaultKind::kFail, 0, operations);
  EXPECT_EQ(failed, static_cast<int>(operations));
  std::cout << "[  sweep   ] " << GetParam().name << ": " << operations
            << " file operations failed in turn\n";
}

TEST_P(FaultSweep, EveryTransferComingUpShortInTurn) {
  // One byte moved: a header, prefix or chunk cut short. Opening, closing and
  // erasing are not transfers; a short fault leaves them, and the run, clean.
  uint32_t operations = 0;
  const int shortened = SweepFileOperations(gt::FaultKind::kShort, 1, operations);
  EXPECT_GT(shortened, 0);
  std::cout << "[  sweep   ] " << GetParam().name << ": " << shortened << " of " << operations
            << " file operations were transfers cut short in turn\n";
}

TEST_P(FaultSweep, EveryAllocationFailingInTurn) {
  // Buffers only ever grow, so each allocation needs a larger budget than the
  // one before: the k-th fails exactly below the k-th threshold. Thresholds are
  // where the outcome changes, and bisection finds each.
  const uint32_t top = RunWithBudget(kBudget, false).heap_in_use;
  struct Span {
    uint32_t lo, hi;
    Outcome at_lo, at_hi;
  };
  std::vector<uint32_t> thresholds;
  std::vector<Span> open{{0, top, RunWithBudget(0, false), RunWithBudget(top, false)}};
  while (!open.empty()) {
    const Span s = open.back();
    open.pop_back();
    if (s.at_lo == s.at_hi) continue;
    if (s.hi - s.lo == 1) {
      thresholds.push_back(s.hi);
      continue;
    }
    const uint32_t mid = s.lo + (s.hi - s.lo) / 2;
    const Outcome at_mid = RunWithBudget(mid, false);
    open.push_back({s.lo, mid, s.at_lo, at_mid});
    open.push_back({mid, s.hi, at_mid, s.at_hi});
  }
  EXPECT_EQ(static_cast<int>(thresholds.size()), GetParam().allocations);

  for (uint32_t threshold : thresholds) {
    const Outcome failed = RunWithBudget(threshold - 1, true);
    EXPECT_NE(failed.failed_call, -1) << "heap budget " << threshold - 1 << ": nothing failed";
  }
  std::cout << "[  sweep   ] " << GetParam().name << ": " << thresholds.size()
            << " allocations failed in turn\n";
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweep,
                         ::testing::Values(SequenceCase{"winstack", WinstackScreens, 1},
                                           SequenceCase{"fxshow", FxshowPreparationAndCycle, 1},
                                           SequenceCase{"slot_mix", SlotMix, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace regionfx_sweep
