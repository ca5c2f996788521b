#!/usr/bin/env bash
# conio's text output: plain text into a file or pipe, the colours as escapes
# on a terminal only. Usage: console_text_test.sh PROGRAM
set -u
program=$1
export REGIONFX_OPTIONS="--video=headless --keys=q"
failures=0

out=$(timeout 20 "$program")
rc=$?
[[ $rc == 0 && $out == "Abc42-xr|q" ]] ||
  { echo "FAIL: into a pipe: exit $rc, '$out'"; failures=$((failures + 1)); }

# On a terminal: light red on blue around the r, and the line cleared after.
got=$(timeout 20 python3 - "$program" <<'PY'
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1]])
out = b""
while True:
    try:
        chunk = os.read(fd, 1024)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
_, status = os.waitpid(pid, 0)
print(os.waitstatus_to_exitcode(status), repr(out.decode()))
PY
)
want="0 'Abc42-x\\x1b[91;44mr\\x1b[0m|\\x1b[Kq\\r\\n'"
[[ $got == "$want" ]] || { echo "FAIL: on a terminal: $got, wanted $want"; failures=$((failures + 1)); }

if [[ $failures != 0 ]]; then exit 1; fi
echo "conio text: plain into a pipe, coloured on a terminal"
