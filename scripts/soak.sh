#!/usr/bin/env bash
# Soak run, not a CI test (about two minutes): winstack headless for 20,000
# screens at --speed=max and fxshow for 2,000 cycles, each in an empty
# directory. Reports for each run its exit code; its peak memory (VmHWM, the
# program's own high-water mark, with /usr/bin/time's maximum resident size
# beside it, which also counts the process before it became the program); the
# heap malloc took; the descriptors it has open when it exits (the standard
# three and what the shell passed on, never a swap file), all three taken by a
# preloaded library at exit; and a read-back of every swap file it leaves.
# Memory must stay flat: peak and heap within 5 % of a run of 1,000 screens
# (100 cycles) given the same typed-ahead keys.
# SOAK_SCREENS and SOAK_CYCLES shorten it. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

screens="${SOAK_SCREENS:-20000}"
cycles="${SOAK_CYCLES:-2000}"
base_screens=1000
base_cycles=100
build=build-soak

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREGIONFX_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target winstack fxshow swapfile_check exit_report >/dev/null
bin="$PWD/$build/bin"
exit_report_lib="$PWD/$build/tests/sweeps/libexit_report.so"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# n - 1 printable keys, then Esc: n screens or cycles; padded with keys never
# read to a total of m, so that runs of different lengths hold the same typed-
# ahead keys and their memory compares like for like.
keys() { printf '%*s\\e%*s' "$(($1 - 1))" '' "$(($2 - $1))" ''; }

# Runs a program for n screens (cycles), with m keys typed ahead, in a
# directory of its own; sets exit_code, seconds, peak_kb, heap_kb, time_kb, and
# fds_open, fd_list and swap_fds_open at its exit.
soak() {
  local program=$1 n=$2 m=$3 dir=$4
  mkdir -p "$dir"
  local start=$SECONDS
  exit_code=0
  (cd "$dir" && /usr/bin/time -v -o time.txt env LD_PRELOAD="$exit_report_lib" \
    REGIONFX_EXIT_REPORT="$dir/exit.txt" "$bin/$program" --video=headless --speed=max \
    --keys="$(keys "$n" "$m")" >/dev/null 2>stderr.txt) || exit_code=$?
  seconds=$((SECONDS - start))
  time_kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")"
  peak_kb="$(awk '$1 == "peak_kb" {print $2}' "$dir/exit.txt")"
  heap_kb="$(awk '$1 == "heap_kb" {print $2}' "$dir/exit.txt")"
  fds_open="$(grep -c '^fd ' "$dir/exit.txt" || true)"
  swap_fds_open="$(grep -c '^fd .*QAV[0-9]*\.IMG' "$dir/exit.txt" || true)"
  fd_list="$(awk '$1 == "fd" {printf "%s%s", sep, $2; sep = " "}' "$dir/exit.txt")"
}

check_swap_files() {
  local dir=$1
  local extra
  extra="$(cd "$dir" && ls | grep -vxE 'QAV0000[0-7]\.IMG|(time|stderr|exit)\.txt' || true)"
  if [[ -n $extra ]]; then
    echo "  unexpected files left: $extra"
    status=1
  fi
  if ! "$bin/swapfile_check" "$dir" 0 1 2 3 4 5 6 7 | sed 's/^/  /'; then
    status=1
  fi
}

# Within 5 %: the kernel counts resident memory to about 32 pages per CPU, so
# the peak may wobble by a percent or two; malloc's heap is exact.
flat() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(b <= a * 1.05)}'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", (b - a) * 100 / a}'; }

report() {
  local label=$1 base_kb=$2 base_heap_kb=$3
  echo "$label: exit $exit_code in ${seconds} s, peak ${peak_kb} kB ($(percent "$base_kb" \
    "$peak_kb") %; /usr/bin/time ${time_kb} kB), heap ${heap_kb} kB ($(percent "$base_heap_kb" \
    "$heap_kb") %), ${fds_open} descriptors open at exit (${fd_list}), ${swap_fds_open} of them" \
    "swap files"
  if [[ $exit_code -ne 0 || $swap_fds_open -ne 0 ]]; then status=1; fi
  if ! flat "$base_kb" "$peak_kb" || ! flat "$base_heap_kb" "$heap_kb"; then
    echo "  memory grew by more than 5 % against the short run"
    status=1
  fi
}

for job in "winstack $base_screens $screens screens" "fxshow $base_cycles $cycles cycles"; do
  read -r program short long unit <<<"$job"
  soak "$program" "$short" "$long" "$work/$program-short"
  short_kb=$peak_kb
  short_heap_kb=$heap_kb
  echo "$program, $short $unit: exit $exit_code, peak ${short_kb} kB (/usr/bin/time" \
    "${time_kb} kB), heap ${short_heap_kb} kB"
  [[ $exit_code -eq 0 ]] || status=1
  soak "$program" "$long" "$long" "$work/$program-long"
  report "$program, $long $unit" "$short_kb" "$short_heap_kb"
  check_swap_files "$work/$program-long"
done

if [[ $status -eq 0 ]]; then echo "soak: ok"; else echo "soak: FAILED"; fi
exit "$status"
