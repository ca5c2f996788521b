#!/usr/bin/env bash
# Installs a build (default: build/) into a temporary prefix and builds the example against
# it with CMake and with pkg-config, runs both headless, and compiles every installed
# header on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
test -f "$prefix/share/man/man1/fxshow.1" && test -f "$prefix/share/man/man1/winstack.1"
test -x "$prefix/bin/fxshow" && test -x "$prefix/bin/winstack"

cmake -S examples/recall_demo -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
(cd "$work" && "$work/cmake-build/recall_demo" --video=headless --speed=max --screenshot=cmake.png)
test ! -e "$work/QAV00001.IMG"  # the recall erased its swap file

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# A shared build (BUILD_SHARED_LIBS) finds its libraries in the prefix.
export LD_LIBRARY_PATH=$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
# shellcheck disable=SC2046
g++ -std=c++20 examples/recall_demo/main.cpp -o "$work/pc-demo" \
  $(pkg-config --static --cflags --libs regionfx-regionstore)
(cd "$work" && "$work/pc-demo" --video=headless --speed=max --screenshot=pc.png)
cmp "$work/cmake.png" "$work/pc.png"

count=0
for header in "$prefix"/include/regionfx/*/*.h; do
  rel=${header#"$prefix"/include/regionfx/}
  echo "#include <$rel>" | g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only \
    -I"$prefix/include/regionfx" -x c++ -
  count=$((count + 1))
done
echo "install check: example built with CMake and pkg-config, $count headers compile alone"
