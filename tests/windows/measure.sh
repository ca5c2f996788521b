#!/usr/bin/env bash
# Figures of the Windows window, not a test: the CPU that fxshow and an idle
# program (gfx_probe waiting for a key) take in a Wine window beside the same
# programs in the Linux SDL window, and the frame rate of a classic animation
# in the Win32 window. On a virtual X server of its own.
# Usage: measure.sh WINDOWS_BIN_DIR LINUX_BIN_DIR [SECONDS]
set -u
win=$(realpath "$1")
linux=$(realpath "$2")
seconds=${3:-10}
export WINEDEBUG=-all
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do [[ -s $dir/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n 1 "$dir/display")
cd "$dir" || exit 2
hz=$(getconf CLK_TCK)

ticks() {  # pids...: user and system clock ticks so far
  local total=0 pid
  for pid in "$@"; do
    [[ -r /proc/$pid/stat ]] || continue
    read -r -a f <"/proc/$pid/stat"
    total=$((total + f[13] + f[14]))
  done
  echo $total
}

# cpu NAME COMMAND...: starts it, waits for its window, then measures the CPU of
# the process (and for Wine of wineserver, which serves it) over the seconds.
cpu() {
  local name=$1
  shift
  "$@" >/dev/null 2>&1 </dev/null &
  local pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^$name\$" >/dev/null 2>&1
  sleep 2
  local pids=("$pid" $(pgrep -f "$name.exe" 2>/dev/null) $(pgrep -x wineserver 2>/dev/null))
  local before after
  before=$(ticks "${pids[@]}")
  sleep "$seconds"
  after=$(ticks "${pids[@]}")
  kill "$pid" $(pgrep -f "$name.exe" 2>/dev/null) 2>/dev/null
  wait "$pid" 2>/dev/null
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f%%", 100 * t / hz / s }'
}

wine cmd /c exit >/dev/null 2>&1
echo "fxshow running:           Linux $(cpu fxshow "$linux/fxshow" --video=window)," \
  "Wine $(cpu fxshow wine "$win/fxshow.exe" --video=window) of one core"
echo "waiting for a key (idle): Linux $(cpu gfx_probe "$linux/gfx_probe" --video=window)," \
  "Wine $(cpu gfx_probe wine "$win/gfx_probe.exe" --video=window) of one core"
echo "classic animation in the Win32 window: $(REGIONFX_OPTIONS=--video=window wine "$win/frame_rate.exe" | tr -d '\r')"
