#!/usr/bin/env bash
# The Win32 window under Wine's X11 driver, on a virtual X server of its own:
# keys sent with xdotool reach the program as the SDL window gives them, the
# mouse as frame pixels, closing the window is the break key, the window shows
# the program's frame, and a program that calls Win32 finds the BGI window
# active.
#
# Usage: window_test.sh WINDOWS_BIN_DIR X_WINDOW_TOOL GOLDEN_DIR
# Run it with no Wine server running for the prefix (wineserver -k): a running
# one keeps the desktop size of the display it started on.
set -u
bin=$(realpath "$1")
tool=$(realpath "$2")
golden=$(realpath "$3")
export WINEDEBUG=-all

dir=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill -KILL "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir" || exit 2

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $dir/display ]] && break; sleep 0.05; done
if [[ ! -s $dir/display ]]; then
  echo "FAIL: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1
fi
export DISPLAY=:$(head -n 1 "$dir/display")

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

# start NAME ARGS...: runs NAME.exe (in a window: --video=window, or for the
# classic programs REGIONFX_OPTIONS) and waits until its window is shown and
# has the keyboard; sets window. The window is found by its title, NAME unless
# TITLE says otherwise.
window=
start() {
  local name=$1
  shift
  wine "$bin/$name.exe" "$@" >out 2>err </dev/null &
  program_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${TITLE:-$name}\$" 2>/dev/null |
    head -n 1)
  if [[ -z $window ]]; then
    echo "FAIL: no window for $name $*"; cat err
    failures=$((failures + 1))
    return 1
  fi
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.2
}

keys() { xdotool key --delay 40 "$@"; }

rc=
finish() {  # [SECONDS]: waits for the end; sets rc
  local limit=${1:-15} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      rc=$?
      program_pid=
      return
    fi
    sleep 0.05
  done
  kill -KILL "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  rc=timeout
  program_pid=
}

running() { kill -0 "$program_pid" 2>/dev/null; }
codes() { tr -d '\r' <out | tr '\n' ' '; }
lines() { tr -d '\r' <out; }
wait_for_lines() {  # count: until out has that many lines, at most 10 s
  for _ in $(seq 200); do (($(wc -l <out) >= $1)) && return 0; sleep 0.05; done
  return 1
}

# Keys in order: text, Shift, extended keys as 0 and the scan code (with Ctrl,
# Alt and Shift as the classic table has them), Alt+Enter (full screen and
# back) and Alt alone reaching nobody, and a control key ending it.
start gfx_probe --video=window --scale=1 && {
  size=$("$tool" size "$window")
  keys a shift+a Up F12 alt+Return b alt+Return ctrl+Left alt+x shift+F1 alt shift+Tab
  finish
  check "--scale=1 gives 640x480 (got $size)" "$([[ $size == 640x480 ]]; echo $?)"
  check "keys reach the program in order (got: $(codes))" \
    "$([[ $(codes) == "97 65 0 72 0 134 98 0 115 0 45 0 84 0 15 " ]]; echo $?)"
  check "a control key ends the probe with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
  check "nothing on standard error: $(head -c 300 err)" "$([[ ! -s err ]]; echo $?)"
}

start gfx_probe --video=window --record=window.gif && {
  keys ctrl+c
  finish
  check "Ctrl+C is code 3 (got $(codes), exit $rc)" "$([[ $(codes) == "3 " && $rc == 0 ]]; echo $?)"
  check "a window run records too" "$([[ $(head -c 6 window.gif) == GIF89a ]]; echo $?)"
}

start gfx_probe --video=window && {
  keys ctrl+Pause
  finish
  check "Ctrl+Break ends with 255 and ^C (got $rc: $(head -c 300 err))" \
    "$([[ $rc == 255 ]] && tr -d '\r' <err | grep -qx '\^C'; echo $?)"
}

# Closing the window: the close button (WM_DELETE_WINDOW, as a window manager
# sends it) and Alt+F4 both reach the program as the break key.
start gfx_probe --video=window && {
  keys a
  wait_for_lines 1
  "$tool" close "$window"
  finish
  check "closing the window ends with 255 and ^C (got $rc, $(codes))" \
    "$([[ $rc == 255 && $(codes) == "97 " ]] && tr -d '\r' <err | grep -qx '\^C'; echo $?)"
}
start gfx_probe --video=window && {
  keys alt+F4
  finish
  check "Alt+F4 ends with 255 (got $rc)" "$([[ $rc == 255 ]]; echo $?)"
}

# The error end holds the picture, and the window shows exactly the frame.
start gfx_probe --video=window --screenshot=held.png && {
  size=$("$tool" size "$window")
  check "the default scale is the largest that fits (got $size)" \
    "$([[ $size == 1280x960 ]]; echo $?)"
  keys h
  for _ in $(seq 200); do [[ -s held.png ]] && break; sleep 0.05; done
  sleep 0.5
  check "the error end holds the picture" "$(running; echo $?)"
  "$tool" compare "$window" held.png >compare.txt 2>&1
  status=$?
  check "the window shows the frame: $(cat compare.txt)" $status
  keys x
  finish
  check "a key after the error end exits with the program's code (got $rc)" \
    "$([[ $rc == 7 ]]; echo $?)"
}

# Full screen on the monitor's whole area, and back.
start gfx_probe --video=window && {
  before=$("$tool" place "$window")
  keys alt+Return
  for _ in $(seq 100); do [[ $("$tool" place "$window") == 1280x1024+0+0 ]] && break; sleep 0.05; done
  check "Alt+Enter covers the screen (got $("$tool" place "$window"))" \
    "$([[ $("$tool" place "$window") == 1280x1024+0+0 ]]; echo $?)"
  keys alt+Return
  for _ in $(seq 100); do [[ $("$tool" place "$window") == "$before" ]] && break; sleep 0.05; done
  check "Alt+Enter again gives back $before (got $("$tool" place "$window"))" \
    "$([[ $("$tool" place "$window") == "$before" ]]; echo $?)"
  keys Escape
  finish
  check "the full-screen run ends with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
}

# The mouse in frame pixels: at scale 1 and at scale 2 (where window pixel
# 201,101 is frame pixel 100,50), buttons and a double click by their Win32
# message numbers.
for scale in 1 2; do
  start mouse_probe --video=window --scale=$scale || continue
  xdotool mousemove --window "$window" $((100 * scale + scale - 1)) $((50 * scale + scale - 1))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool click 3
  sleep 0.3
  xdotool click --repeat 2 --delay 60 1
  sleep 0.5
  keys Escape
  finish
  got=$(lines | grep -v '^0200' | tr '\n' ',')
  check "scale $scale: a move reports frame pixel 100,50 (got $(lines | grep '^0200' | tail -n 1))" \
    "$(lines | grep -qx '0200 100 50'; echo $?)"
  check "scale $scale: left, right and a double click (got $got)" \
    "$([[ $got == "0201 100 50,0202 100 50,0204 100 50,0205 100 50,0201 100 50,0202 100 50,0203 100 50,0202 100 50,key 27," ]]; echo $?)"
  check "scale $scale: nothing on standard error: $(head -c 300 err)" "$([[ ! -s err ]]; echo $?)"
done

# A classic example in the window shows its golden picture; a space ends it.
REGIONFX_OPTIONS="--video=window" start bgi_lines && {
  sleep 1
  "$tool" compare "$window" "$golden/lines.png" >compare.txt 2>&1
  status=$?
  check "the classic example shows its golden picture: $(cat compare.txt)" $status
  keys space
  finish
  check "the classic example ends with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
}

# Win32 calls beside graphics.h: the BGI window is the active one.
REGIONFX_OPTIONS="--video=window" start win32_calls && {
  wait_for_lines 1
  box=$(timeout 20 xdotool search --sync --onlyvisible --name "^win32_calls says\$" 2>/dev/null |
    head -n 1)
  check "MessageBox opens over the BGI window" "$([[ -n $box ]]; echo $?)"
  [[ -n $box ]] && xdotool windowactivate --sync "$box" 2>/dev/null
  sleep 0.3
  keys Return
  wait_for_lines 2
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  keys space
  finish
  check "GetActiveWindow names the BGI window, MessageBox returns IDOK (got: $(lines | tr '\n' '/'), exit $rc)" \
    "$([[ $(lines | tr '\n' '/') == "active: win32_calls/message box: 1/" && $rc == 0 ]]; echo $?)"
}

# The Windows dialect: an RGB window of its own size at scale 2 with the title
# initwindow gave it, a click in frame pixels reaching getmouseclick, only
# whole frames shown with double buffering (the magenta each frame starts
# with never), and closing a window opened without closeflag only noted.
TITLE="Dialect window" REGIONFX_OPTIONS="--video=window --scale=2" start dialect_window && {
  size=$("$tool" size "$window")
  check "the dialect window is 320x200 at scale 2 (got $size)" \
    "$([[ $size == 640x400 ]]; echo $?)"
  seen=()
  for colour in ff00ff 14a03c 1428c8; do
    seen+=("$("$tool" watch "$window" $colour 40 13 | sed 's/.*without, \([0-9]*\) with/\1/')")
  done
  check "double buffering never shows a half-drawn frame (magenta in ${seen[0]} of 40)" \
    "$([[ ${seen[0]} == 0 ]]; echo $?)"
  check "both frame colours are shown (green in ${seen[1]}, blue in ${seen[2]} of 40)" \
    "$([[ ${seen[1]} -gt 0 && ${seen[2]} -gt 0 ]]; echo $?)"
  xdotool mousemove --window "$window" 201 101
  sleep 0.3
  xdotool click 1
  wait_for_lines 1
  "$tool" close "$window"
  wait_for_lines 2
  sleep 0.5
  check "closing a window without closeflag leaves the program running" "$(running; echo $?)"
  keys Escape
  finish
  check "a click reaches getmouseclick in frame pixels and the close is noted (got: $(lines | tr '\n' '/'))" \
    "$([[ $(lines | tr '\n' '/') == "click 100 50/close requested/" ]]; echo $?)"
  check "the dialect program ends with 0 (got $rc: $(head -c 300 err))" "$([[ $rc == 0 ]]; echo $?)"
}

# Two dialect windows at once, each a window of its own with its size and
# picture: keys and clicks from either reach the program, a click in the
# pixels of the window it was in; closing the one opened without closeflag
# only asks; closewindow takes it off the desktop.
wait_for_colour() {  # WINDOW X Y RRGGBB: until that pixel has that colour, at most 10 s
  for _ in $(seq 200); do [[ $("$tool" colour "$1" "$2" "$3") == "$4" ]] && return 0; sleep 0.05; done
  return 1
}
TITLE="Two windows" REGIONFX_OPTIONS="--video=window --scale=1" start two_windows && {
  second=$window
  first=$(timeout 30 xdotool search --sync --onlyvisible --name '^First window$' 2>/dev/null |
    head -n 1)
  check "both windows are on the desktop, 200x100 and 300x150 (got $("$tool" size "$first") and $("$tool" size "$second"))" \
    "$([[ $("$tool" size "$first") == 200x100 && $("$tool" size "$second") == 300x150 ]]; echo $?)"
  check "each window shows its own frame, red and blue" \
    "$(wait_for_colour "$first" 100 50 C81E1E && wait_for_colour "$second" 150 75 1E1EC8; echo $?)"
  xdotool windowactivate --sync "$first" 2>/dev/null || xdotool windowfocus --sync "$first"
  keys 1 g
  check "keys from the first window reach the program: it draws in the first window" \
    "$(wait_for_colour "$first" 10 10 1EC81E; echo $?)"
  xdotool mousemove --window "$first" 20 10
  sleep 0.3
  xdotool click 1
  wait_for_lines 3
  xdotool mousemove --window "$second" 250 120
  sleep 0.3
  xdotool click 1
  wait_for_lines 4
  xdotool windowactivate --sync "$second" 2>/dev/null || xdotool windowfocus --sync "$second"
  keys 2
  wait_for_lines 5
  "$tool" close "$first"
  wait_for_lines 6
  keys c
  wait_for_lines 7
  gone=1
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^First window$' >/dev/null 2>&1 || { gone=0; break; }
    sleep 0.05
  done
  check "closewindow takes the first window off the desktop" $gone
  keys Escape
  finish
  want="current 0/current 0/click 20 10/click 250 120/current 1/close requested/current 1/"
  check "keys and clicks in order, each click in its window's pixels (got $(lines | tr '\n' '/'), exit $rc)" \
    "$([[ $(lines | tr '\n' '/') == "$want" && $rc == 0 ]]; echo $?)"
}

# A program linked to the DLL that ends while it animates (the refresh ticker
# running) ends at once, its window gone.
TITLE="Bouncing" REGIONFX_OPTIONS="--video=window" start bgi_bouncing && {
  finish 20
  check "a program that ends while it animates ends with 0 (got $rc)" "$([[ $rc == 0 ]]; echo $?)"
}

# A dialect window opened with closeflag (the default) ends the program as the
# break key when closed.
TITLE="Mouse paint" REGIONFX_OPTIONS="--video=window" start bgi_mouse_paint && {
  "$tool" close "$window"
  finish
  check "closing a window with closeflag ends with 255 (got $rc)" "$([[ $rc == 255 ]]; echo $?)"
}

# No window where one was asked for (no X server answers at :65000): why, then
# the error.
DISPLAY=:65000 wine "$bin/gfx_probe.exe" --video=window >out 2>err </dev/null
rc=$?
check "a window that cannot open: exit 1, a line saying why first (got $rc: $(head -c 300 err))" \
  "$([[ $rc == 1 ]] && tr -d '\r' <err | head -n 1 | grep -q '^gfx_probe: no window: ' &&
     tr -d '\r' <err | tail -n 1 | grep -q '^BGI Error'; echo $?)"

echo "window tests under Wine: $passes passed, $failures failed"
[[ $failures == 0 ]]
