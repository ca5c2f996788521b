#!/usr/bin/env bash
# The command line and every end of a program, on a real process.
set -u
probe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failures=0
passes=0

check() {  # name, expected exit, actual exit, [condition result]
  local name=$1 want=$2 got=$3 ok=${4:-0}
  if [[ $want == "$got" && $ok == 0 ]]; then
    passes=$((passes + 1))
  else
    echo "FAIL: $name (exit $got, wanted $want)"
    failures=$((failures + 1))
  fi
}

"$probe" --bogus >out 2>err </dev/null; rc=$?
check "unknown option" 2 $rc "$( [[ $(wc -l <err) == 1 ]] && grep -q -- --bogus err; echo $?)"

"$probe" --speed=fast >out 2>err </dev/null; rc=$?
check "bad value" 2 $rc

"$probe" --keys='\q' >out 2>err </dev/null; rc=$?
check "bad escape" 2 $rc

"$probe" --video=headless '--mouse=move 1,2; jump 3,4' >out 2>err </dev/null; rc=$?
check "bad mouse script: one line naming the event" 2 $rc \
  "$( [[ $(wc -l <err) == 1 ]] && grep -q 'event 2 (jump 3,4): unknown action' err; echo $?)"

"$probe" --video=headless '--mouse=key ab @1; move 5,5 @2; key \e @3' >out 2>err </dev/null; rc=$?
check "scripted keys at their times" 0 $rc "$( [[ $(tr '\n' ' ' <out) == "97 98 27 " ]]; echo $?)"

"$probe" --video=headless --keys=a '--mouse=move 1,1 @5' >out 2>err </dev/null; rc=$?
check "input lasts to the script's end, then the break key" 255 $rc "$( [[ $(cat out) == 97 ]]; echo $?)"

"$probe" --help >out 2>err </dev/null; rc=$?
check "help" 0 $rc "$(grep -q -- --screenshot out && grep -q -- --mouse=SCRIPT out; echo $?)"

"$probe" --version >out 2>err </dev/null; rc=$?
check "version: the program's own, then regionfx's" 0 $rc "$(grep -qE '^gfx_probe 0\.1 \(regionfx [0-9]+\.[0-9]+\.[0-9]+\)$' out; echo $?)"

"$probe" --video=headless input.txt >out 2>err </dev/null; rc=$?
check "an argument to a program that takes none" 2 $rc "$( [[ $(wc -l <err) == 1 ]] && grep -q 'takes no arguments: input.txt' err; echo $?)"

"$probe" --video=none >out 2>err </dev/null; rc=$?
check "no graphics" 1 $rc "$(grep -qx 'BGI Error: Graphics not initialized (use InitGraph)' err; echo $?)"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" --video=window >out 2>err </dev/null; rc=$?
check "no window here: why, then the error (got: $(head -c 300 err))" 1 $rc \
  "$( [[ $(wc -l <err) == 2 ]] && head -n 1 err | grep -q '^gfx_probe: no window: ' &&
      tail -n 1 err | grep -q '^BGI Error'; echo $?)"

"$probe" --video=headless '--keys=ab\x00\x48\e' >out 2>err </dev/null; rc=$?
check "keys in order" 0 $rc "$( [[ $(tr '\n' ' ' <out) == "97 98 0 72 27 " ]]; echo $?)"

"$probe" --video=headless '--keys=a\cb' >out 2>err </dev/null; rc=$?
check "break key" 255 $rc "$( [[ $(cat out) == 97 ]] && grep -qx '\^C' err; echo $?)"

"$probe" --video=headless --keys='\e' --screenshot=shot.png >out 2>err </dev/null; rc=$?
check "screenshot" 0 $rc "$(head -c 24 shot.png | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d4948445200000280000001e0'; echo $?)"

"$probe" --video=headless --keys='h' --screenshot=err.png >out 2>err </dev/null; rc=$?
check "error end keeps its code and writes the screenshot" 7 $rc "$( [[ -s err.png ]]; echo $?)"

"$probe" --video=headless --keys='\c' --screenshot=brk.png >out 2>err </dev/null; rc=$?
check "break end writes the screenshot" 255 $rc "$( [[ -s brk.png ]]; echo $?)"

"$probe" --video=headless --keys='a' >out 2>err </dev/null; rc=$?
check "keys used up, no terminal: the break key" 255 $rc "$( [[ $(cat out) == 97 ]] && grep -qx '\^C' err; echo $?)"

printf 'a\033[A\033' | "$probe" --video=headless >out 2>err; rc=$?
check "keys from a pipe, as typed" 0 $rc "$( [[ $(tr '\n' ' ' <out) == "97 0 72 27 " && ! -s err ]]; echo $?)"

printf 'ab' >keys.txt
"$probe" --video=headless >out 2>err <keys.txt; rc=$?
check "keys from a file, then its end" 255 $rc "$( [[ $(tr '\n' ' ' <out) == "97 98 " ]] && grep -qx '\^C' err; echo $?)"

"$probe" --video=headless --stop-after=2.5 >out 2>err </dev/null; rc=$?
check "--stop-after types Esc" 0 $rc "$( [[ $(cat out) == 27 && ! -s err ]]; echo $?)"

"$probe" --video=headless --stop-after=2.1234567 >out 2>err </dev/null; rc=$?
check "--stop-after with too many decimals" 2 $rc

# No keys yet, an open pipe: only a signal ends the wait, as the break key.
mkfifo keys.fifo
"$probe" --video=headless >out 2>err <keys.fifo &
pid=$!
exec 4>keys.fifo
sleep 0.5
kill -TERM $pid
wait $pid; rc=$?
exec 4>&-
check "SIGTERM acts as the break key" 255 $rc "$(grep -qx '\^C' err; echo $?)"

echo "$passes passed, $failures failed"
[[ $failures == 0 ]]
