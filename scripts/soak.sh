#!/usr/bin/env bash
# Soak run, not a CI test (about two minutes): winstack headless for 20,000
# screens at --speed=max and fxshow for 2,000 cycles, each in an empty
# directory. Reports for each: exit code, peak memory (the program's own
# high-water mark, VmHWM, and /usr/bin/time's maximum resident size, which also
# counts what the process held before it became the program and so varies by a
# few hundred kB), the file descriptors it has open when it exits (the standard
# three and whatever the shell passed on; never a swap file), both reported by
# a preloaded library, and a read-back of every swap file it leaves; memory
# must stay flat,
# the peak of the long run within 5 % of a run of 1,000 screens (100 cycles).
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

# n - 1 printable keys, then Esc: n screens or cycles.
keys() { printf '%*s\\e' "$(($1 - 1))" ''; }

# Runs a program for n screens (cycles) in a directory of its own; sets
# exit_code, seconds, peak_kb, time_kb, and fds_open, fd_list and swap_fds_open
# at its exit.
soak() {
  local program=$1 n=$2 dir=$3
  mkdir -p "$dir"
  local start=$SECONDS
  exit_code=0
  (cd "$dir" && /usr/bin/time -v -o time.txt env LD_PRELOAD="$exit_report_lib" \
    REGIONFX_EXIT_REPORT="$dir/exit.txt" "$bin/$program" --video=headless --speed=max \
    --keys="$(keys "$n")" >/dev/null 2>stderr.txt) || exit_code=$?
  seconds=$((SECONDS - start))
  time_kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")"
  peak_kb="$(awk '$1 == "peak_kb" {print $2}' "$dir/exit.txt")"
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

report() {
  local label=$1 base_kb=$2
  local growth
  growth="$(awk -v a="$base_kb" -v b="$peak_kb" 'BEGIN {printf "%+.1f", (b - a) * 100 / a}')"
  echo "$label: exit $exit_code in ${seconds} s, peak ${peak_kb} kB (${growth} % against" \
    "the short run; /usr/bin/time ${time_kb} kB), ${fds_open} descriptors open at exit" \
    "(${fd_list}), ${swap_fds_open} of them swap files"
  if [[ $exit_code -ne 0 || $swap_fds_open -ne 0 ]]; then status=1; fi
  if ! awk -v a="$base_kb" -v b="$peak_kb" 'BEGIN {exit !(b <= a * 1.05)}'; then
    echo "  memory grew by more than 5 %"
    status=1
  fi
}

for spec in "winstack $base_screens $screens screens" "fxshow $base_cycles $cycles cycles"; do
  read -r program short long unit <<<"$spec"
  soak "$program" "$short" "$work/$program-short"
  short_kb=$peak_kb
  echo "$program, $short $unit: exit $exit_code, peak ${short_kb} kB (/usr/bin/time ${time_kb} kB)"
  [[ $exit_code -eq 0 ]] || status=1
  soak "$program" "$long" "$work/$program-long"
  report "$program, $long $unit" "$short_kb"
  check_swap_files "$work/$program-long"
done

if [[ $status -eq 0 ]]; then echo "soak: ok"; else echo "soak: FAILED"; fi
exit "$status"
