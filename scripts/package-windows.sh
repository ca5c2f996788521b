#!/usr/bin/env bash
# Makes build-mingw/regionfx-VERSION-win64.zip from the Windows build (preset
# mingw): include/ (graphics.h, conio.h and dos.h at its top, the C++ headers
# below it), lib/ (the static libraries and the DLL's import library), bin/
# (the programs and regionfx-bgi.dll), the licence and README-windows.md.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-mingw
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target gfx bgi regionstore boxfx bgi_dll fxshow winstack recall_demo
version=$(sed -n 's/^project(regionfx VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=regionfx-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/include" "$top/lib" "$top/bin"

for lib in gfx regionstore boxfx; do cp -r $lib/include/. "$top/include/"; done
rm -rf "$top/include/bgi"
# The classic headers at the top, so that -Iinclude finds them; beside the C++
# headers they name export.h from there.
for header in gfx/include/bgi/*.h; do
  sed 's|#include "\.\./gfx/export\.h"|#include "gfx/export.h"|' "$header" >"$top/include/$(basename "$header")"
done
strip=x86_64-w64-mingw32-strip
for lib in gfx bgi; do $strip -g -o "$top/lib/libregionfx-$lib.a" "$build/gfx/libregionfx-$lib.a"; done
for lib in regionstore boxfx; do
  $strip -g -o "$top/lib/libregionfx-$lib.a" "$build/$lib/libregionfx-$lib.a"
done
cp "$build/libregionfx-bgi.dll.a" "$top/lib/"
$strip -o "$top/bin/regionfx-bgi.dll" "$build/bin/regionfx-bgi.dll"
for program in fxshow winstack recall_demo; do
  $strip -o "$top/bin/$program.exe" "$build/bin/$program.exe"
done
cp LICENSE "$top/LICENSE.txt"
sed "s/@VERSION@/$version/g" docs/windows/README-windows.md >"$top/README-windows.md"

rm -f "$build/$name.zip"
(cd "$stage" && find "$name" -exec touch -d "1980-01-02 00:00:00 UTC" {} + && zip -qrX "$build/$name.zip" "$name")
echo "$build/$name.zip"
