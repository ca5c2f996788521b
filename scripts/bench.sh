#!/usr/bin/env bash
# Runs the three benchmarks of a build; each prints its floor beside it and a
# table of ratios and targets at the end.
# Usage: scripts/bench.sh [BUILD_DIR [BENCHMARK_OPTION...]]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
for b in bench_gfx bench_codec bench_store; do
  [[ -x $build/bin/$b ]] || { echo "$build/bin/$b is not built: cmake --build $build"; exit 2; }
done
for b in bench_gfx bench_codec bench_store; do
  echo "== $b"
  "$build/bin/$b" --benchmark_color=false "$@"
done
