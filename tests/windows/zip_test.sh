#!/usr/bin/env bash
# The Windows zip as a user gets it: unpacked alone, a classic program built
# against it with the DLL and statically, each run under Wine, headless, to
# the golden picture of the Linux suite; Windows-dialect programs in C (a
# scripted mouse, double buffering) to theirs, and one in C++; the DLL exports
# the C names only.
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
# The dialect in C through the DLL: mouse_paint (COLOR, clicks and drags from a
# scripted mouse; the script's end is the break key) and bouncing (swapbuffers).
paint_mouse="--mouse='move 40,40; down 40,40 @0.1; move 120,80 @+0.05; move 200,60 @+0.05;\
 move 300,200 @+0.05; up 300,200 @+0.05; rclick 10,10 @+0.1;\
 down 60,250 @+0.1; move 340,250 @+0.05; up 340,260 @+0.05'"
for run in "mouse_paint 255 $paint_mouse" "bouncing 0"; do
  read -r example want options <<<"$run"
  cp "$root/examples/bgi/$example.c" .
  $cc "$example.c" -I"$top/include" -L"$top/lib" -lregionfx-bgi -o "$example.exe" 2>"build-$example.txt"
  status=$?
  check "the dialect's $example builds against the DLL: $(head -c 300 "build-$example.txt")" $status
  rm -f shot.png
  REGIONFX_OPTIONS="--video=headless --speed=max $options --screenshot=shot.png" \
    wine "./$example.exe" >out 2>err </dev/null
  status=$?
  check "$example.exe ends with $want (got $status: $(head -c 200 err))" \
    "$([[ $status == "$want" ]]; echo $?)"
  python3 "$here/png_pixels.py" shot.png "$root/examples/bgi/golden/$example.png" >cmp 2>&1
  status=$?
  check "$example.exe draws its golden picture: $(cat cmp)" $status
done

# The dialect in C++ (its inline forms), through the DLL and statically.
cxx=x86_64-w64-mingw32-g++-posix
cp "$here/zip_dialect.cpp" .
$cxx zip_dialect.cpp -I"$top/include" -L"$top/lib" -lregionfx-bgi -o cxx_dll.exe 2>build-cxx.txt
status=$?
check "a C++ dialect program builds against the DLL: $(head -c 300 build-cxx.txt)" $status
$cxx zip_dialect.cpp -I"$top/include" -L"$top/lib" -static -lregionfx-bgi -lregionfx-gfx -lgdi32 \
  -luser32 -lwinmm -o cxx_static.exe 2>build-cxx-static.txt
status=$?
check "a C++ dialect program builds statically: $(head -c 300 build-cxx-static.txt)" $status
for exe in cxx_dll cxx_static; do
  REGIONFX_OPTIONS="--video=headless --speed=max --mouse='click 20,30 @0.1; click 199,119 @+0.1'" \
    wine ./$exe.exe >out.crlf 2>err </dev/null
  status=$?
  got=$(tr -d '\r' <out.crlf | tr '\n' /)
  check "$exe.exe takes both clicks in frame pixels and ends with 0 (got $status: $got $(head -c 200 err))" \
    "$([[ $status == 0 && $got == "click 20 30/click 199 119/size 200 120/" ]]; echo $?)"
done

rm regionfx-bgi.dll
wine ./with_dll.exe >/dev/null 2>&1 </dev/null
check "without the DLL beside it the program does not start" "$([[ $? != 0 ]]; echo $?)"

# The programs of bin/ run from the zip as they are.
(cd "$top/bin" && wine ./fxshow.exe --version) >version 2>&1
check "bin/fxshow.exe runs: $(head -c 200 version)" "$(grep -q regionfx version; echo $?)"

echo "zip checks: $passes passed, $failures failed"
[[ $failures == 0 ]]
