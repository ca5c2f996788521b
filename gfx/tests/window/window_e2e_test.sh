#!/usr/bin/env bash
# Programs in a real window on a virtual X server of their own: keys sent to the
# window with xdotool, the exit codes of each end, and the window's pixels
# against the program's own screenshot.
#
# Usage: window_e2e_test.sh X_WINDOW_TOOL PROGRAM [SCENARIO]
# SCENARIO defaults to the program's file name; each has a function below.
set -u
tool=$1
program=$2
scenario=${3:-$(basename "$program")}
name=$(basename "$program")

for needed in Xvfb xdotool; do
  if ! command -v "$needed" >/dev/null; then
    echo "SKIP: $needed is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

here=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
xvfb_pid=
program_pid=
wm_pid=
cleanup() {
  [[ -n $program_pid ]] && kill -KILL "$program_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir" || exit 2

# The server picks a free display number itself and writes it when ready.
start_server() {
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do [[ -s $dir/display ]] && break; sleep 0.05; done
  if [[ ! -s $dir/display ]]; then
    echo "FAIL: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1
  fi
  export DISPLAY=:$(head -n 1 "$dir/display")
}
start_server
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
# Sanitizer builds: what the system's libraries leak is not the program's.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
passes=0
check() {  # description, condition status (0 = holds)
  if [[ $2 == 0 ]]; then
    passes=$((passes + 1))
  else
    echo "FAIL: $1"
    failures=$((failures + 1))
  fi
}

# start ARGS...: runs the program in a window and waits until it is shown and
# has the keyboard; sets window.
window=
start() {
  if [[ -n ${classic_loop:-} ]]; then
    # A classic program takes its options from the environment.
    CLASSIC_LOOP=$classic_loop REGIONFX_OPTIONS="--video=window $*" "$program" >out 2>err </dev/null &
  else
    "$program" --video=window "$@" >out 2>err </dev/null &
  fi
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$program_pid" \
    --name "^$name\$" 2>/dev/null | head -n 1)
  if [[ -z $window ]]; then
    echo "FAIL: no window for $name $*"; cat err
    failures=$((failures + 1))
    return 1
  fi
  xdotool windowfocus --sync "$window"
}

keys() { xdotool key --delay 30 "$@"; }

# finish [SECONDS]: waits for the program's end; sets rc to its exit code.
rc=
finish() {
  local limit=${1:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      rc=$?
      program_pid=
      return
    fi
    sleep 0.05
  done
  kill -KILL "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=
  rc=timeout
}

running() { kill -0 "$program_pid" 2>/dev/null; }

wait_for_file() {  # path: until it exists and is not empty, at most 10 s
  for _ in $(seq 200); do [[ -s $1 ]] && return 0; sleep 0.05; done
  return 1
}

wait_for_lines() {  # count: until out has that many lines, at most 10 s
  for _ in $(seq 200); do (($(wc -l <out) >= $1)) && return 0; sleep 0.05; done
  return 1
}

codes() { tr '\n' ' ' <out; }

wait_for_place() {  # WxH+X+Y: until the window has that size and place, at most 5 s
  for _ in $(seq 100); do [[ $("$tool" place "$window") == "$1" ]] && return 0; sleep 0.05; done
  return 1
}

probe_scenarios() {
  # Keys in order: text, Shift, extended keys as 0 and the scan code, Alt+Enter
  # (full screen and back) reaching nobody, and Esc ending it.
  start || return
  keys a shift+a Up F12 alt+Return b alt+Return Escape
  finish
  check "keys reach the program in order (got: $(codes))" \
    "$([[ $(codes) == "97 65 0 72 0 134 98 27 " ]]; echo $?)"
  check "Esc ends the probe with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
  check "nothing on standard error: $(head -c 300 err)" "$([[ ! -s err ]]; echo $?)"

  # The classic table's modified keys, Ctrl+Enter (10) ending it.
  start || return
  # (The probe ends at a code below 32: no scan code below it is sent.)
  keys shift+F1 ctrl+F10 alt+F12 shift+F11 ctrl+Left ctrl+Next alt+m alt+x alt+1 alt+0 \
    ctrl+BackSpace ctrl+Return
  finish
  check "modified keys give the classic codes (got: $(codes))" \
    "$([[ $(codes) == "0 84 0 103 0 140 0 135 0 115 0 118 0 50 0 45 0 120 0 129 127 10 " ]]; echo $?)"

  start --scale=1 --record=window.gif || return
  size=$("$tool" size "$window")
  keys ctrl+c
  finish
  check "--scale=1 gives 640x480 (got $size)" "$([[ $size == 640x480 ]]; echo $?)"
  check "Ctrl+C is code 3 (got $(codes), exit $rc)" "$([[ $(codes) == "3 " && $rc == 0 ]]; echo $?)"
  check "a window run records too" "$([[ $(head -c 6 window.gif) == GIF89a ]]; echo $?)"

  start || return
  keys ctrl+Pause
  finish
  check "Ctrl+Break ends with 255 and ^C (got $rc: $(head -c 300 err))" "$([[ $rc == 255 ]] && grep -qx '\^C' err; echo $?)"

  start || return
  keys a
  wait_for_lines 1
  "$tool" close "$window"
  finish
  check "closing the window ends with 255 and ^C (got $rc)" \
    "$([[ $rc == 255 && $(codes) == "97 " ]] && grep -qx '\^C' err; echo $?)"

  # The error end: the picture stays until a key, and the window shows exactly
  # the program's frame buffer, scaled.
  start --screenshot=held.png || return
  size=$("$tool" size "$window")
  check "the default scale is the largest that fits (got $size)" \
    "$([[ $size == 1280x960 ]]; echo $?)"
  keys h
  wait_for_file held.png
  sleep 0.3
  check "the error end holds the picture" "$(running; echo $?)"
  "$tool" compare "$window" held.png >compare.txt 2>&1
  status=$?
  check "the window shows the frame buffer: $(cat compare.txt)" $status
  keys x
  finish
  check "a key after the error end exits with the program's code (got $rc)" \
    "$([[ $rc == 7 ]]; echo $?)"

  # Full screen with no window manager: the window covers the screen, the
  # picture at the largest whole scale centred on black (1280 x 960 at 0,32);
  # Alt+Enter again brings the window back at its size and place.
  start --screenshot=held.png || return
  before=$("$tool" place "$window")
  keys alt+Return
  wait_for_place 1280x1024+0+0
  check "Alt+Enter covers the screen (got $("$tool" place "$window"))" $?
  keys h
  wait_for_file held.png
  sleep 0.3
  "$tool" compare "$window" held.png >compare.txt 2>&1
  check "full screen shows the frame buffer, scale 2, centred: $(cat compare.txt)" \
    "$(grep -q 'scale 2, offset 0,32, 0 pixels differ' compare.txt; echo $?)"
  keys alt+Return
  wait_for_place "$before"
  check "Alt+Enter again gives back $before (got $("$tool" place "$window"))" $?
  "$tool" compare "$window" held.png >compare.txt 2>&1
  check "the window shows the frame buffer again: $(cat compare.txt)" $?
  keys x
  finish
  check "the full-screen run ends with its code (got $rc)" "$([[ $rc == 7 ]]; echo $?)"

  start --fullscreen --screenshot=held.png || return
  wait_for_place 1280x1024+0+0
  check "--fullscreen covers the screen (got $("$tool" place "$window"))" $?
  keys h
  wait_for_file held.png
  sleep 0.3
  "$tool" compare "$window" held.png >compare.txt 2>&1
  check "--fullscreen shows the frame buffer: $(cat compare.txt)" $?
  keys x
  finish
  check "nothing on standard error in full screen: $(head -c 300 err)" "$([[ ! -s err ]]; echo $?)"

  # 3 x 640 is wider than the screen: the largest scale that fits, and one line.
  start --scale=3 || return
  size=$("$tool" size "$window")
  keys Escape
  finish
  check "--scale=3 is lowered to 2 on a 1280 x 1024 screen (got $size)" \
    "$([[ $size == 1280x960 ]]; echo $?)"
  check "one line says so (got: $(head -c 300 err))" \
    "$([[ $(wc -l <err) == 1 ]] && grep -q -- '--scale=3 does not fit.*scale 2' err; echo $?)"

  # The stop key on the real clock, while the program waits for a key.
  start --stop-after=1 || return
  finish 10
  check "--stop-after=1 types Esc in a window (got $rc, $(codes))" \
    "$([[ $rc == 0 && $(codes) == "27 " ]]; echo $?)"

  # No window where one was asked for (no server answers at :65000): the display
  # named and why, then the error.
  DISPLAY=:65000 "$program" --video=window >out 2>err </dev/null
  rc=$?
  check "a display that cannot be opened: exit 1, a line naming it first (got $rc: $(head -c 300 err))" \
    "$([[ $rc == 1 && $(wc -l <err) == 2 ]] && head -n 1 err | grep -q ":65000" &&
       tail -n 1 err | grep -q '^BGI Error'; echo $?)"
}

# fxshow and winstack: they cycle until a control key, end at once on the break
# key, and show the error line (then hold the picture) when the first swap file
# cannot be created.
demo_scenarios() {
  rm -rf QAV*.IMG
  start || return
  sleep 1
  keys a
  sleep 0.5
  check "a printable key does not end $name" "$(running; echo $?)"
  keys Escape
  finish 30
  check "Esc ends $name with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
  check "nothing on standard error: $(head -c 300 err)" "$([[ ! -s err ]]; echo $?)"

  start || return
  sleep 1
  "$tool" close "$window"
  finish 30
  check "closing the window ends $name with 255 and ^C (got $rc)" \
    "$([[ $rc == 255 ]] && grep -qx '\^C' err; echo $?)"

  rm -rf QAV*.IMG
  mkdir QAV00000.IMG
  start --screenshot=held.png || return
  wait_for_file held.png
  sleep 0.3
  check "the error end of $name holds the picture" "$(running; echo $?)"
  "$tool" compare "$window" held.png >compare.txt 2>&1
  status=$?
  check "the window shows the frame buffer of $name: $(cat compare.txt)" $status
  keys x
  finish
  check "a key after the error end exits with the code of $name (got $rc)" \
    "$([[ $rc == 0 ]]; echo $?)"
  rm -rf QAV00000.IMG
}

# Classic programs: a drawing that never waits is shown and ends on the break;
# an XOR animation is never shown without its sprite; a busy kbhit loop still
# reads its key; a lost window or server ends the run; and with a window
# manager the framed window fits the screen.
ended_on_break() {  # how: whether the run ended with ^C and 255
  check "$1 ends a drawing program with 255 and ^C (got $rc: $(head -c 300 err))" \
    "$([[ $rc == 255 && $(cat err) == '^C' ]]; echo $?)"
}

ended_lost() {  # what, pattern: exit 1 and one line saying why
  check "$1 ends the run with 1 and one line (got $rc: $(head -c 300 err))" \
    "$([[ $rc == 1 && $(wc -l <err) == 1 ]] && grep -q "$2" err; echo $?)"
}

classic_scenarios() {
  classic_loop=draw
  start || return
  wait_for_lines 1
  local shown=1
  for _ in $(seq 40); do
    if [[ $("$tool" watch "$window" FFFFFF 1 0) == "0 without, 1 with" ]]; then shown=0; break; fi
    sleep 0.05
  done
  check "a program that only draws is shown" $shown
  kill -TERM "$program_pid"
  finish 2
  ended_on_break SIGTERM

  for how in INT close; do
    start || return
    wait_for_lines 1
    if [[ $how == close ]]; then "$tool" close "$window"; else kill -"$how" "$program_pid"; fi
    finish 2
    ended_on_break "$how"
  done

  start || return
  wait_for_lines 1
  "$tool" destroy "$window"
  finish 5
  ended_lost "destroying the window of a drawing program" "destroyed"

  # Unpaced, and paced as with --speed, where each putimage sleeps a few ms.
  classic_loop=xor
  local speed seen
  for speed in "" --speed=262144; do
    start $speed || return
    wait_for_lines 1
    seen=$("$tool" watch "$window" FFFF55 150 20)
    check "an XOR animation ${speed:+at $speed }is never shown without its sprite (got: $seen)" \
      "$([[ $seen == "0 without, 150 with" ]]; echo $?)"
    keys a
    finish
    check "the XOR animation reads its key (got $rc: $(codes))" \
      "$([[ $rc == 0 && $(codes) == "ready 97 " ]]; echo $?)"
  done

  classic_loop=busy
  start || return
  wait_for_lines 1
  sleep 0.3
  keys alt+x
  finish
  check "a busy kbhit loop reads its key (got $rc: $(codes))" \
    "$([[ $rc == 0 && $(codes) == "ready 0 45 " ]]; echo $?)"

  classic_loop=getch
  start || return
  wait_for_lines 1
  "$tool" destroy "$window"
  finish 5
  ended_lost "destroying the window while it waits for a key" "destroyed"

  start || return
  wait_for_lines 1
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  finish 5
  ended_lost "a killed X server" "connection to the X server was lost"
  start_server

  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 200); do "$tool" wm 0 && break; sleep 0.05; done
    start || return
    wait_for_lines 1
    sleep 0.5
    local frame
    frame=$("$tool" frame "$window")
    check "with a window manager the framed window fits the screen (got $frame)" \
      "$(awk -F'[x+]' '{ exit !($3 >= 0 && $4 >= 0 && $3 + $1 <= 1280 && $4 + $2 <= 1024) }' \
        <<<"$frame"; echo $?)"
    check "and the picture is at a whole scale (got $("$tool" size "$window"))" \
      "$([[ $("$tool" size "$window") == 640x480 ]]; echo $?)"
    keys b
    finish
    check "it reads its key under the window manager (got $rc: $(codes))" \
      "$([[ $rc == 0 && $(codes) == "ready 98 " ]]; echo $?)"
    kill "$wm_pid"
    wait "$wm_pid" 2>/dev/null
    wm_pid=
  else
    echo "SKIP: openbox is not installed: the framed window is not checked"
  fi
}

# A window of the Windows dialect (RGB pixels, its own size, its own title),
# its picture against the example's golden PNG; closing it ends the program.
dialect_scenarios() {
  local golden=$here/../../../examples/bgi/golden/gradient.png
  REGIONFX_OPTIONS="--video=window --scale=1" "$program" >out 2>err </dev/null &
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$program_pid" \
    --name "^RGB gradient\$" 2>/dev/null | head -n 1)
  if [[ -z $window ]]; then
    echo "FAIL: no window titled RGB gradient"; cat err
    failures=$((failures + 1))
    return
  fi
  size=$("$tool" size "$window")
  check "initwindow(512, 320) gives a 512x320 window (got $size)" \
    "$([[ $size == 512x320 ]]; echo $?)"
  sleep 0.5
  "$tool" compare "$window" "$golden" >compare.txt 2>&1
  check "the window shows the RGB frame: $(cat compare.txt)" $?
  "$tool" close "$window"
  finish 30
  check "closing the window ends it with 255 (got $rc)" "$([[ $rc == 255 ]]; echo $?)"

  # Double buffering: every picture the window shows holds the ball, whole.
  REGIONFX_OPTIONS="--video=window --scale=1" "$(dirname "$program")/bgi_bouncing" \
    >out 2>err </dev/null &
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$program_pid" \
    --name "^Bouncing\$" 2>/dev/null | head -n 1)
  if [[ -z $window ]]; then
    echo "FAIL: no window titled Bouncing"; cat err
    failures=$((failures + 1))
    return
  fi
  seen=$("$tool" watch "$window" FAAA28 30 20)
  check "a double-buffered animation shows the ball in every picture (got: $seen)" \
    "$([[ $seen == "0 without, 30 with" ]]; echo $?)"
  finish 10
  check "the animation ends with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
}

# find_window TITLE: prints the program's visible window of that title.
find_window() {
  timeout 10 xdotool search --sync --all --onlyvisible --pid "$program_pid" --name "^$1\$" \
    2>/dev/null | head -n 1
}

# wait_for_colour WINDOW X Y RRGGBB: until that pixel has that colour, at most 5 s.
wait_for_colour() {
  for _ in $(seq 100); do [[ $("$tool" colour "$1" "$2" "$3") == "$4" ]] && return 0; sleep 0.05; done
  return 1
}

# Two windows of the Windows dialect at once: each a window of its own with
# its title, size, place and picture; keys and clicks from either reach the
# program, a click in the pixels of the window it was in; closing the one
# opened without closeflag only asks; closewindow takes it off the desktop.
two_windows_scenarios() {
  REGIONFX_OPTIONS="--video=window --scale=1" "$program" >out 2>err </dev/null &
  program_pid=$!
  local first second
  second=$(find_window "Two windows")
  first=$(find_window "First window")
  if [[ -z $first || -z $second ]]; then
    echo "FAIL: not both windows (first '$first', second '$second')"; cat err
    failures=$((failures + 1))
    return
  fi
  window=$first
  check "the first window is 200x100 at 40,30 (got $("$tool" place "$first"))" \
    "$(wait_for_place 200x100+40+30; echo $?)"
  window=$second
  check "the second window is 300x150 at 400,30 (got $("$tool" place "$second"))" \
    "$(wait_for_place 300x150+400+30; echo $?)"
  check "the first window shows its own red frame" "$(wait_for_colour "$first" 100 50 C81E1E; echo $?)"
  check "the second window shows its own blue frame" \
    "$(wait_for_colour "$second" 150 75 1E1EC8; echo $?)"
  xdotool windowfocus --sync "$first"
  keys 1 g
  check "keys from the first window reach the program: it draws in the first window" \
    "$(wait_for_colour "$first" 10 10 1EC81E; echo $?)"
  check "the second window keeps its picture meanwhile (got $("$tool" colour "$second" 10 10))" \
    "$([[ $("$tool" colour "$second" 10 10) == 1E1EC8 ]]; echo $?)"
  xdotool mousemove --window "$first" 20 10 click 1
  wait_for_lines 3
  xdotool mousemove --window "$second" 250 120 click 1
  wait_for_lines 4
  xdotool windowfocus --sync "$second"
  keys 2
  wait_for_lines 5
  "$tool" close "$first"
  wait_for_lines 6
  check "closing the window opened without closeflag leaves the program running" \
    "$(running; echo $?)"
  keys c
  wait_for_lines 7
  local gone=1
  for _ in $(seq 100); do
    xdotool search --all --onlyvisible --pid "$program_pid" --name '^First window$' \
      >/dev/null 2>&1 || { gone=0; break; }
    sleep 0.05
  done
  check "closewindow takes the first window off the desktop" $gone
  check "the second window stays, still blue" "$(wait_for_colour "$second" 150 75 1E1EC8; echo $?)"
  keys Escape
  finish
  local want="current 0/current 0/click 20 10/click 250 120/current 1/close requested/current 1/"
  check "keys and clicks in order, each click in its window's pixels (got $(codes | tr ' ' '_'))" \
    "$([[ $(tr '\n' '/' <out) == "$want" ]]; echo $?)"
  check "the program ends with 0 (got $rc: $(head -c 300 err))" "$([[ $rc == 0 ]]; echo $?)"
}

# Double buffering in the window: a program that draws each frame band by band
# and swaps shows whole frames only; the same program on one page shows torn
# ones, which says the check would see them.
whole_frames_scenarios() {
  local colours="FA2828 28FA28 2828FA FAFA28" seen
  for mode in double single; do
    WHOLE_FRAMES=$mode REGIONFX_OPTIONS="--video=window --scale=1" "$program" \
      >out 2>err </dev/null &
    program_pid=$!
    window=$(find_window "Whole frames")
    if [[ -z $window ]]; then
      echo "FAIL: no window titled Whole frames ($mode)"; cat err
      failures=$((failures + 1))
      return
    fi
    # shellcheck disable=SC2086
    seen=$("$tool" frames "$window" 60 20 $colours)
    finish 20
    if [[ $mode == double ]]; then
      check "double buffering shows whole frames only, several of them (got: $seen)" \
        "$([[ $seen =~ ^[0-9]+\ whole,\ 0\ torn,\ [234]\ colours ]]; echo $?)"
    else
      check "one page shows torn pictures, as the check above would see (got: $seen)" \
        "$([[ ! $seen =~ \ 0\ torn ]]; echo $?)"
    fi
    check "the $mode-buffered program ends with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
  done
}

case $scenario in
  classic_loops) classic_scenarios ;;
  gfx_probe) probe_scenarios ;;
  bgi_gradient) dialect_scenarios ;;
  two_windows) two_windows_scenarios ;;
  whole_frames) whole_frames_scenarios ;;
  fxshow | winstack) demo_scenarios ;;
  *) echo "no scenario for $scenario"; exit 2 ;;
esac

echo "$passes passed, $failures failed"
[[ $failures == 0 ]]
