// A console reporter that, after the usual table, prints how each measured
// benchmark's time compares with the floor measured beside it in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace regionfx_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Pairs of (measured, floor) benchmark names.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-40s %-28s %s\n", "measured", "floor", "time / floor");
    for (const auto& [measured, floor] : pairs_) {
      const auto m = times_.find(measured);
      const auto f = times_.find(floor);
      if (m == times_.end() || f == times_.end() || f->second <= 0) continue;
      std::printf("%-40s %-28s %.2f\n", measured.c_str(), floor.c_str(), m->second / f->second);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> times_;
};

// Runs the registered benchmarks through a RatioReporter.
inline int RunWithRatios(int argc, char** argv,
                         std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace regionfx_bench
