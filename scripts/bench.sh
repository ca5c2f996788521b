#!/usr/bin/env bash
# Runs the benchmarks of a build; each prints its floor beside it and a table of
# ratios and targets at the end. The last, bench_classic, is a classic C program
# built with the pkg-config line against the build installed as a user would.
# Usage: scripts/bench.sh [BUILD_DIR [BENCHMARK_OPTION...]]   (default: build)
# Each benchmark runs ten times, the repetitions of all of them interleaved, and
# a ratio compares the fastest repetition of each side: a burst of load on a
# shared machine then falls on both sides alike. Options given here come after
# these and win.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
for b in bench_gfx bench_bgi bench_codec bench_store; do
  [[ -x $build/bin/$b ]] || { echo "$build/bin/$b is not built: cmake --build $build"; exit 2; }
done
# The machine first: the ratios depend on its caches and its vector instructions.
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo "== machine: ${model:-unknown CPU}, $(nproc) cores online"
caches=()
for c in /sys/devices/system/cpu/cpu0/cache/index*; do
  [[ -r $c/size ]] || continue
  type=$(cat "$c/type")
  caches+=("L$(cat "$c/level")${type:0:1} $(cat "$c/size")")
done
echo "   caches seen by core 0: ${caches[*]:-unknown}"
flags=$(grep -m 1 '^flags' /proc/cpuinfo 2>/dev/null || true)
wide=()
for f in sse2 avx2 avx512bw avx512vbmi gfni bmi2 lzcnt abm; do
  [[ " $flags " == *" $f "* ]] && wide+=("$f")
done
echo "   vector and bit instructions: ${wide[*]:-none found}"
for b in bench_gfx bench_bgi bench_codec bench_store; do
  echo "== $b"
  "$build/bin/$b" --benchmark_color=false --benchmark_repetitions=10 \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 "$@"
done
# Recordings are measured where the build has them (giflib).
if [[ -x $build/bin/bench_recording ]]; then
  echo "== bench_recording"
  "$build/bin/bench_recording" --benchmark_color=false --benchmark_repetitions=10 \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 "$@"
fi
echo "== bench_classic"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# shellcheck disable=SC2046
PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig gcc -std=c99 -O2 -Wall -Wextra bench/bench_classic.c \
  -o "$work/bench_classic" $(PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig pkg-config --cflags --libs regionfx-bgi)
REGIONFX_OPTIONS="--video=headless --speed=max" "$work/bench_classic"
