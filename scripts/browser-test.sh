#!/usr/bin/env bash
# Runs the programs' web page in Debian's chromium, headless, driven from Node
# (puppeteer-core, pinned in tests/browser/package-lock.json): builds the page
# (preset wasm) and the native programs whose screenshots the canvas must equal
# (preset default), then, from the wasm build's install as a user would, a
# classic C program's page: with regionfx-web (also as one file), with emcc and
# pkg-config, and with CMake under emcmake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all browser
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset wasm >/dev/null
cmake --build --preset wasm
cmake --preset default >/dev/null
cmake --build --preset default --target fxshow winstack recall_demo

prefix=$PWD/build-wasm/test-install
pages=$PWD/build-wasm/user-pages
probe=tests/browser/classic_probe.c
rm -rf "$prefix" "$pages"
cmake --install build-wasm --prefix "$prefix" >/dev/null
"$prefix/bin/regionfx-web" -o "$pages/tool" "$probe"
"$prefix/bin/regionfx-web" --single-file -o "$pages/single" "$probe"
mkdir -p "$pages/pkg-config"
read -r -a flags <<<"$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs regionfx-bgi)"
emcc -O2 "$probe" "${flags[@]}" -o "$pages/pkg-config/classic_probe.js"
"$prefix/bin/regionfx-web" --page "$pages/pkg-config/classic_probe.js"
# emcmake's toolchain looks for packages only under Emscripten's own root.
emcmake cmake -S tests/browser/page_project -B "$pages/cmake" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH >/dev/null
cmake --build "$pages/cmake"

(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
cd tests/browser
REGIONFX_USER_PAGES=$pages node --test --test-concurrency=1
