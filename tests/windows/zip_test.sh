#!/usr/bin/env bash
# The Windows zip as a user gets it: unpacked alone, a classic program built
# against it with the DLL and statically, each run under Wine, headless, to
# the golden picture of the Linux suite; the DLL exports the C names only.
# Usage: zip_test.sh regionfx-VERSION-win64.zip
set -u
zip=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
root=$(realpath "$here/../..")
export WINEDEBUG=-all
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 2
unzip -q "$zip"
top=$(ls -d regionfx-*-win64)
failures=0
passes=0
check() {
  if [[ $2 == 0 ]]; then passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
for f in include/graphics.h include/conio.h include/dos.h include/gfx/export.h lib/libregionfx-bgi.dll.a \
  lib/libregionfx-bgi.a lib/libregionfx-gfx.a bin/regionfx-bgi.dll bin/fxshow.exe LICENSE.txt \
  README-windows.md; do
  check "the zip holds $f" "$([[ -s $top/$f ]]; echo $?)"
done

# Only C names leave the DLL: no C++ (mangled) ones, and every call of graphics.h.
x86_64-w64-mingw32-objdump -p "$top/bin/regionfx-bgi.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/.*\] //p' >exports
check "the DLL exports no C++ names ($(grep -c '^_Z' exports) do)" "$(! grep -q '^_Z' exports; echo $?)"
check "the DLL exports initgraph, outtextxy and getch" \
  "$(grep -qx initgraph exports && grep -qx outtextxy exports && grep -qx getch exports; echo $?)"

cc=x86_64-w64-mingw32-gcc-posix
cp "$root/examples/bgi/lines.c" .
$cc lines.c -I"$top/include" -L"$top/lib" -lregionfx-bgi -o with_dll.exe 2>build-dll.txt
status=$?
check "a classic program builds against the DLL: $(head -c 300 build-dll.txt)" $status
$cc lines.c -I"$top/include" -L"$top/lib" -static -lregionfx-bgi -lregionfx-gfx -lstdc++ -lgdi32 \
  -luser32 -lwinmm -o static.exe 2>build-static.txt
status=$?
check "a classic program builds statically: $(head -c 300 build-static.txt)" $status
cp "$top/bin/regionfx-bgi.dll" .
for exe in with_dll static; do
  rm -f shot.png
  REGIONFX_OPTIONS="--video=headless --speed=max --keys=' ' --screenshot=shot.png" \
    wine ./$exe.exe >out 2>err </dev/null
  status=$?
  check "$exe.exe ends with 0 (got $status: $(head -c 200 err))" $status
  python3 "$here/png_pixels.py" shot.png "$root/examples/bgi/golden/lines.png" >cmp 2>&1
  status=$?
  check "$exe.exe draws the golden picture: $(cat cmp)" $status
done
rm regionfx-bgi.dll
wine ./with_dll.exe >/dev/null 2>&1 </dev/null
check "without the DLL beside it the program does not start" "$([[ $? != 0 ]]; echo $?)"

# The programs of bin/ run from the zip as they are.
(cd "$top/bin" && wine ./fxshow.exe --version) >version 2>&1
check "bin/fxshow.exe runs: $(head -c 200 version)" "$(grep -q regionfx version; echo $?)"

echo "zip checks: $passes passed, $failures failed"
[[ $failures == 0 ]]
