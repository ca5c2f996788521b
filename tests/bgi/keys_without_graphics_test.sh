#!/usr/bin/env bash
# getch and kbhit without graphics (before initgraph, after a refused one, after
# closegraph): keys from a pipe, a file or a terminal, and the break key once
# none can come. Usage: keys_without_graphics_test.sh PROGRAM
set -u
program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failures=0
export REGIONFX_OPTIONS="--video=headless --speed=max"  # unless a case says otherwise

# when | display | keys on standard input | wanted exit | wanted key codes | ^C wanted
cases=(
  "before|headless|ab\\033|0|97 98 27|no"
  "before|headless||255||yes"
  "before|headless|ab|255|97 98|yes"
  "refused|headless|\\r|1|13|no"
  "refused|headless||255||yes"
  "refused detect|none|q\\033|1|113 27|no"
  "after|headless|x\\033[A\\t|0|120 0 72 9|no"
  "after|headless|z|255|122|yes"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r when video keys want codes brk <<<"$entry"
  # shellcheck disable=SC2059
  printf "$keys" >keys.bin
  # A bounded run: the fault this catches is a wait that never ends.
  # shellcheck disable=SC2086
  REGIONFX_OPTIONS="--video=$video --speed=max" timeout 20 "$program" $when <keys.bin >out 2>err
  rc=$?
  got=$(grep -v '^Graphics error' out | tr '\n' ' ' | sed 's/ $//')
  ok=1
  [[ $rc == "$want" && $got == "$codes" ]] || ok=0
  if [[ $brk == yes ]]; then grep -qx '\^C' err || ok=0; else [[ ! -s err ]] || ok=0; fi
  if [[ $when == refused* ]]; then grep -q '^Graphics error: Graphics hardware not detected$' out || ok=0; fi
  if [[ $ok == 0 ]]; then
    echo "FAIL: $when ($video), keys '$keys': exit $rc (wanted $want), keys '$got' (wanted '$codes'), stderr: $(head -c 200 err)"
    failures=$((failures + 1))
  fi
done

# The same from a pipe that is still open: the key comes through as it is typed.
{ sleep 0.3; printf 'k\r'; } | timeout 20 "$program" before >out 2>err
rc=$?
[[ $rc == 0 && $(tr '\n' ' ' <out) == "107 13 " ]] ||
  { echo "FAIL: keys typed later into a pipe: exit $rc, $(tr '\n' ' ' <out)"; failures=$((failures + 1)); }

# A terminal: raw mode (a key without Enter), and no notice while no graphics
# runs; between key calls the terminal is the program's, so fgets reads a line.
terminal_run() {  # mode, then the bytes typed, apart by pauses
  timeout 20 python3 - "$program" "$@" <<'PY'
import os, pty, select, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], sys.argv[2]])
# The first key waits long enough for a slow start (a sanitized build under load):
# typed before raw mode, it would be echoed onto the line the program prints.
for i, typed in enumerate(sys.argv[3:]):
    time.sleep(1.5 if i == 0 else 0.3)
    os.write(fd, typed.encode().decode("unicode_escape").encode("latin-1"))
out = b""
while True:
    r, _, _ = select.select([fd], [], [], 10)
    if not r:
        break
    try:
        chunk = os.read(fd, 1024)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
_, status = os.waitpid(pid, 0)
text = out.decode(errors="replace").replace("\r", "")
sys.stdout.write(f"exit {os.waitstatus_to_exitcode(status)}\n{text}")
PY
}
terminal_run before 'q\x1b' >out 2>&1
if ! [[ $(head -n 1 out) == "exit 0" ]] || ! grep -qx 113 out || ! grep -qx 27 out ||
  grep -q 'running headless' out; then
  echo "FAIL: keys from a terminal: $(tr '\n' ' ' <out)"
  failures=$((failures + 1))
fi
terminal_run line 'x' 'hello\r' >out 2>&1
if ! [[ $(head -n 1 out) == "exit 0" ]] || ! grep -qx 120 out || ! grep -qx 'line: hello' out; then
  echo "FAIL: a line read after a key on a terminal: $(tr '\n' ' ' <out)"
  failures=$((failures + 1))
fi

if [[ $failures != 0 ]]; then exit 1; fi
echo "keys without graphics: every case read as typed"
