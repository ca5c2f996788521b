#!/usr/bin/env bash
# The CPU time a program takes in a window on a virtual X server (no window
# manager), as a share of one core, over a fixed stretch of real time. Not a
# test: a measurement.
#
# Usage: bench/window_cpu.sh [PROGRAM [SECONDS [OPTION...]]]
#        bench/window_cpu.sh loops [SECONDS]
# Without a program: fxshow and winstack from build/bin, each for 10 s at
# --scale=2, then the loops. Exit code 1 when a share reaches 2 %, the most a
# program that mostly waits should take.
# loops: a classic program's busy "while (!kbhit());" beside its getch wait
# (gfx/tests/window/classic_loops.c), each for SECONDS (default 10), and the
# ratio of the two.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=2

for needed in Xvfb xdotool; do
  command -v "$needed" >/dev/null || { echo "$needed is missing: run scripts/install-deps.sh"; exit 2; }
done

dir=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  if [[ -n $program_pid ]]; then kill -KILL "$program_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $dir/display ]] && break; sleep 0.05; done
[[ -s $dir/display ]] || { echo "Xvfb did not start"; exit 2; }
export DISPLAY=:$(head -n 1 "$dir/display")
unset WAYLAND_DISPLAY

# measure PROGRAM SECONDS OPTION...: prints the share; status 1 at the limit.
# With CLASSIC_LOOP set, PROGRAM is the classic one and takes its options from
# the environment. The share is left in $share.
share=
measure() {
  local program seconds
  program=$(realpath "$1")
  seconds=$2
  shift 2
  [[ -x $program ]] || { echo "$program is not built"; return 2; }
  rm -rf "$dir/run" && mkdir "$dir/run"
  if [[ -n ${CLASSIC_LOOP:-} ]]; then
    (cd "$dir/run" && REGIONFX_OPTIONS="--video=window $*" exec "$program" \
      >/dev/null 2>"$dir/err" </dev/null) &
  else
    (cd "$dir/run" && exec "$program" --video=window "$@" >/dev/null 2>"$dir/err" </dev/null) &
  fi
  program_pid=$!
  if ! timeout 10 xdotool search --sync --onlyvisible --pid "$program_pid" >/dev/null 2>&1; then
    echo "no window came up"; cat "$dir/err"; return 2
  fi
  # utime + stime of a whole process (all its threads), in clock ticks.
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
  local hz start_ticks start_ns end_ticks end_ns start_x end_x
  hz=$(getconf CLK_TCK)
  start_ticks=$(cpu_ticks "$program_pid")
  start_x=$(cpu_ticks "$xvfb_pid")
  start_ns=$(date +%s%N)
  sleep "$seconds"
  end_ticks=$(cpu_ticks "$program_pid")
  end_x=$(cpu_ticks "$xvfb_pid")
  end_ns=$(date +%s%N)
  # SIGTERM is the break key: the program ends at its next key read.
  kill -TERM "$program_pid" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  share=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.3f", 100 * t / hz / (ns / 1e9) }')
  # The X server's share is the window's counterpart of the browser's compositing
  # (its renderer and GPU processes): shown beside the program's, not limited.
  awk -v t=$((end_ticks - start_ticks)) -v x=$((end_x - start_x)) -v hz="$hz" \
      -v ns=$((end_ns - start_ns)) -v limit="$limit" \
      -v name="$(basename "$program")${CLASSIC_LOOP:+ $CLASSIC_LOOP} $*" 'BEGIN {
    cpu = t / hz; wall = ns / 1e9; share = 100 * cpu / wall
    printf "%s in a window: %.2f s of CPU in %.1f s, %.2f %% of one core (limit %d %%); " \
           "X server %.2f %%\n", name, cpu, wall, share, limit, 100 * x / hz / wall
    exit share >= limit ? 1 : 0
  }'
}

# The busy key loop against the getch wait of the same classic program, run
# one after the other on the same server.
loops() {
  local seconds=$1 status=0 busy getch
  local program=build/bin/classic_loops
  CLASSIC_LOOP=busy measure "$program" "$seconds" --scale=2 || status=$?
  busy=$share
  CLASSIC_LOOP=getch measure "$program" "$seconds" --scale=2 || status=$?
  getch=$share
  awk -v busy="$busy" -v getch="$getch" 'BEGIN {
    printf "busy kbhit loop / getch wait: %.2f %% / %.2f %% of one core, ratio %.1f\n",
           busy, getch, (getch > 0 ? busy / getch : 0)
  }'
  return "$status"
}

if [[ ${1:-} == loops ]]; then
  loops "${2:-10}"
  exit
fi

if (($# > 0)); then
  program=$1
  seconds=${2:-10}
  shift $(($# > 2 ? 2 : $#))
  measure "$program" "$seconds" "$@"
  exit
fi
status=0
for program in fxshow winstack; do
  measure "build/bin/$program" 10 --scale=2 || status=$?
done
loops 10 || status=$?
exit "$status"
