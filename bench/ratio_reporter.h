// A console reporter that, after the usual table, prints how each measured
// benchmark's time compares with the floor (or peer) measured beside it in the
// same run, and whether the target for that ratio holds.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace regionfx_bench {

// measured's time divided by floor's must be at most max_ratio. An empty floor
// compares measured's time per item (in ns) with max_ratio directly.
struct Target {
  std::string measured;
  std::string floor;
  double max_ratio = 0;  // 0: reported, no target
  std::string note;      // how the target reads in the words
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::vector<Target> targets, OutputOptions options)
      : ConsoleReporter(options), targets_(std::move(targets)) {}

  // With repetitions (scripts/bench.sh asks for them, interleaved), a ratio
  // compares the fastest repetition of each side, the one least disturbed by
  // whatever else the machine ran; the table shows each benchmark's median.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (Run run : runs) {
      // A counter that a benchmark already states in microseconds prints as the
      // plain number its name says, not with the seconds suffix of a rate.
      const auto us = run.counters.find("us_per_strip");
      if (us != run.counters.end()) us->second.flags = benchmark::Counter::kDefaults;
      if (run.error_occurred) {
        shown.push_back(run);
        continue;
      }
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") shown.push_back(run);
        continue;
      }
      if (run.repetitions <= 1) shown.push_back(run);
      // Seconds per iteration, whatever unit the benchmark prints in.
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const double cpu_seconds =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto [cpu, cpu_first] = cpu_times_.try_emplace(run.benchmark_name(), cpu_seconds);
      if (!cpu_first) cpu->second = std::min(cpu->second, cpu_seconds);
      const auto [time, first] = times_.try_emplace(run.benchmark_name(), seconds);
      if (!first && seconds >= time->second) continue;
      time->second = seconds;
      const auto items = run.counters.find("items_per_iteration");
      if (items != run.counters.end() && items->second.value > 0) {
        per_item_ns_[run.benchmark_name()] = seconds * 1e9 / items->second;
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    int mw = 8, fw = 13;  // the headings, and "(ns per call)"
    for (const Target& t : targets_) {
      mw = std::max(mw, static_cast<int>(t.measured.size()));
      fw = std::max(fw, static_cast<int>(t.floor.size()));
    }
    // Beside the ratio of wall times, the one of CPU times: where waiting for a
    // device makes the wall times far longer (a disk's write-back), the CPU
    // ratio still shows the work itself. Targets hold on wall times.
    std::printf("\n%-*s %-*s %9s %9s %8s  %s\n", mw, "measured", fw, "floor", "ratio", "cpu ratio",
                "target", "holds");
    for (const Target& t : targets_) {
      const auto m = times_.find(t.measured);
      if (m == times_.end()) continue;
      double ratio = 0;
      std::string cpu_ratio = "-";
      if (t.floor.empty()) {
        const auto per = per_item_ns_.find(t.measured);
        if (per == per_item_ns_.end()) continue;
        ratio = per->second;
      } else {
        const auto f = times_.find(t.floor);
        if (f == times_.end() || f->second <= 0) continue;
        ratio = m->second / f->second;
        const double floor_cpu = cpu_times_[t.floor];
        if (floor_cpu > 0) cpu_ratio = Fixed(cpu_times_[t.measured] / floor_cpu);
      }
      const bool targeted = t.max_ratio > 0;
      const bool holds = ratio <= t.max_ratio;
      std::printf("%-*s %-*s %9.3f %9s %8s  %s %s\n", mw, t.measured.c_str(), fw,
                  t.floor.empty() ? "(ns per call)" : t.floor.c_str(), ratio, cpu_ratio.c_str(),
                  targeted ? ("<= " + Fmt(t.max_ratio)).c_str() : "-",
                  targeted ? (holds ? "yes" : "NO ") : "   ", t.note.c_str());
    }
  }

 private:
  static std::string Fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
  }
  static std::string Fmt(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
  }

  std::vector<Target> targets_;
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_times_;  // the least CPU time of any repetition
  std::map<std::string, double> per_item_ns_;
};

// The console options that --benchmark_color asks for (Initialize takes the flag
// out of argv and keeps it to itself): colour unless it is false, or auto and
// the output is no terminal. The table stays tabular.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
  std::string_view color = "auto";
  constexpr std::string_view kFlag = "--benchmark_color=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with(kFlag)) color = arg.substr(kFlag.size());
  }
  const bool off = color == "false" || color == "no" || color == "0" || color == "off";
  const bool on = !off && (color != "auto" || isatty(STDOUT_FILENO) != 0);
  return on ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// Runs the registered benchmarks through a RatioReporter.
inline int RunWithRatios(int argc, char** argv, std::vector<Target> targets) {
  const auto options = ConsoleOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(targets), options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace regionfx_bench
