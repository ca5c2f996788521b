#!/usr/bin/env bash
# Runs the three benchmarks of a build; each prints its floor beside it and a
# table of ratios and targets at the end.
# Usage: scripts/bench.sh [BUILD_DIR [BENCHMARK_OPTION...]]   (default: build)
# Each benchmark runs ten times, the repetitions of all of them interleaved, and
# a ratio compares the fastest repetition of each side: a burst of load on a
# shared machine then falls on both sides alike. Options given here come after
# these and win.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
for b in bench_gfx bench_codec bench_store; do
  [[ -x $build/bin/$b ]] || { echo "$build/bin/$b is not built: cmake --build $build"; exit 2; }
done
for b in bench_gfx bench_codec bench_store; do
  echo "== $b"
  "$build/bin/$b" --benchmark_color=false --benchmark_repetitions=10 \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 "$@"
done
