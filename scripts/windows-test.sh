#!/usr/bin/env bash
# The Windows build, tested under Wine: the cross build (preset mingw), the
# unit tests as .exe files through CTest, the programs' headless runs against
# the same runs of the Linux build (swap files and recordings byte for byte,
# screenshots pixel for pixel), the classic examples against their golden PNGs, the Win32 window
# under Xvfb, and the zip built and used as a user would. Prints its time last.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS
# The Linux build it compares against needs the rest too.
scripts/install-deps.sh all windows
# Wine of our own: a prefix in the build folder (the first run makes it, about
# 10 s), and its server kept running for the whole script, so that none of the
# many short runs meets a server on its way out.
export WINEDEBUG=-all WINEPREFIX=$root/build-mingw/wine
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true

cmake --preset mingw >/dev/null
cmake --build --preset mingw
# The whole list on a failure, else its summary.
ctest --preset mingw >build-mingw/ctest.log 2>&1 || { cat build-mingw/ctest.log; exit 1; }
tail -n 3 build-mingw/ctest.log
# A test is run once more when it fails (the preset says why); say how many were.
retried=$(grep -c -E '\*\*\*(Failed|Exception|Timeout)' build-mingw/ctest.log || true)
echo "unit tests under Wine: $retried passed only on a second run"
win=$root/build-mingw/bin

# The Linux programs the Windows runs are held against, and the X tool that
# reads a window's pixels.
cmake --preset default >/dev/null
cmake --build --preset default --target fxshow winstack recall_demo x_window_tool
linux=$root/build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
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

# same_run NAME ARGS...: the Linux and the Windows program in directories of
# their own; the same exit code, output and files, PNGs compared by pixel.
same_run() {
  local name=$1
  shift
  local l=$work/linux-$name-$passes-$failures w=$work/win-$name-$passes-$failures
  mkdir -p "$l" "$w"
  (cd "$l" && "$linux/$name" "$@" >out 2>err </dev/null; echo $? >rc) || true
  (cd "$w" && wine "$win/$name.exe" "$@" >out.crlf 2>err.crlf </dev/null; echo $? >rc) || true
  tr -d '\r' <"$w/out.crlf" >"$w/out"
  tr -d '\r' <"$w/err.crlf" >"$w/err"
  rm "$w/out.crlf" "$w/err.crlf"
  local files ok=0 f
  files=$(cd "$l" && ls)
  [[ $files == $(cd "$w" && ls) ]] || ok=1
  for f in $files; do
    if [[ $f == *.png ]]; then
      python3 tests/windows/png_pixels.py "$l/$f" "$w/$f" >/dev/null || ok=1
    else
      cmp -s "$l/$f" "$w/$f" || ok=1
    fi
  done
  check "$name $* under Wine as on Linux (files: $(cd "$w" && ls | tr '\n' ' '); $(diff -r "$l" "$w" 2>&1 | head -c 300))" $ok
}

same_run fxshow --video=headless --speed=max '--keys=\e' --screenshot=shot.png
same_run fxshow --video=headless --speed=max '--keys=        \e' --screenshot=shot.png
same_run fxshow --video=headless '--keys=  \e' --screenshot=shot.png --record=run.gif
same_run winstack --video=headless '--keys=  \e' --screenshot=shot.png --record=run.gif
same_run winstack --video=headless --speed=max '--keys=\c'
same_run recall_demo --video=headless --speed=max '--keys= ' --screenshot=shot.png 3
same_run fxshow --video=none
same_run fxshow --bad-option

# The classic examples, headless, against the golden PNGs of the Linux suite.
for example in lines circles fills text palette pages; do
  d=$work/example-$example
  mkdir -p "$d"
  status=0
  (cd "$d" && REGIONFX_OPTIONS="--video=headless --speed=max --keys=' ' --screenshot=shot.png" \
    wine "$win/bgi_$example.exe" >out 2>err </dev/null) || status=$?
  check "bgi_$example ends with 0 under Wine (got $status: $(head -c 200 "$d/err"))" "$status"
  python3 tests/windows/png_pixels.py "$d/shot.png" examples/bgi/golden/$example.png >"$d/cmp" 2>&1
  status=$?
  check "bgi_$example draws its golden picture: $(cat "$d/cmp")" $status
done

# The Windows dialect's examples, headless, against their golden RGB PNGs: the
# mouse script ends mouse_paint as the break key does.
paint_mouse="--mouse='move 40,40; down 40,40 @0.1; move 120,80 @+0.05; move 200,60 @+0.05;\
 move 300,200 @+0.05; up 300,200 @+0.05; rclick 10,10 @+0.1;\
 down 60,250 @+0.1; move 340,250 @+0.05; up 340,260 @+0.05'"
for run in "mouse_paint 255 $paint_mouse" "bouncing 0" "gradient 0 --keys=' '" \
  "image_file 0 --keys=' '"; do
  read -r example want options <<<"$run"
  d=$work/example-$example
  mkdir -p "$d"
  status=0
  (cd "$d" && REGIONFX_OPTIONS="--video=headless --speed=max $options --screenshot=shot.png" \
    wine "$win/bgi_$example.exe" >out 2>err </dev/null) || status=$?
  check "bgi_$example ends with $want under Wine (got $status: $(head -c 200 "$d/err"))" \
    "$([[ $status == "$want" ]]; echo $?)"
  python3 tests/windows/png_pixels.py "$d/shot.png" examples/bgi/golden/$example.png >"$d/cmp" 2>&1
  status=$?
  check "bgi_$example draws its golden picture: $(cat "$d/cmp")" $status
done

# Keys from a redirected standard input, as on Linux: a pipe (CR LF is one
# Enter) and a file (an escape sequence is the key it names); a stream at its
# end is the break key.
got=$(printf 'ab\r\ncd\n' | wine "$win/gfx_probe.exe" --video=headless 2>/dev/null | tr -d '\r' | tr '\n' ' ')
check "keys from a pipe (got: $got)" "$([[ $got == "97 98 13 " ]]; echo $?)"
printf 'x\033[Ay\n' >"$work/keys.txt"
got=$(wine "$win/gfx_probe.exe" --video=headless <"$work/keys.txt" 2>/dev/null | tr -d '\r' | tr '\n' ' ')
check "keys from a file (got: $got)" "$([[ $got == "120 0 72 121 13 " ]]; echo $?)"
status=0
wine "$win/gfx_probe.exe" --video=headless </dev/null >/dev/null 2>"$work/err" || status=$?
check "an input at its end is the break key (got $status: $(tr -d '\r' <"$work/err"))" \
  "$([[ $status == 255 ]] && tr -d '\r' <"$work/err" | grep -qx '\^C'; echo $?)"

echo "golden runs under Wine: $passes passed, $failures failed"
window_status=0
# Wine sizes its desktop by the X display its server first met: the window
# tests start a server of their own on their virtual X server.
wineserver -k 2>/dev/null || true
wineserver -w
tests/windows/window_test.sh "$win" "$linux/x_window_tool" examples/bgi/golden || window_status=$?
zip_status=0
scripts/package-windows.sh
tests/windows/zip_test.sh build-mingw/regionfx-*-win64.zip || zip_status=$?
echo "windows: unit tests, golden runs, window and zip checks in $((SECONDS - start)) s"
[[ $failures == 0 && $window_status == 0 && $zip_status == 0 ]]
