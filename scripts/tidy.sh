#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the libraries, the
# programs and the fuzzers (not the tests), in a build directory of its own.
# Any finding is an error: exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build-tidy
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DREGIONFX_BUILD_TESTS=OFF -DREGIONFX_BUILD_BENCH=OFF -DREGIONFX_BUILD_FUZZERS=ON >/dev/null

# Files are picked from the compilation database, so that generated sources
# (the Hershey tables, the version) in the build directory stay out.
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet \
  "^$PWD/(gfx|regionstore|boxfx|winstack|fxshow|fuzz)/"

# The web display's sources build only for the browser: checked from the wasm
# preset's compilation database where Debian's emscripten is installed, with its
# system headers named for clang-tidy.
if command -v emcc >/dev/null; then
  NODE_PATH=/usr/share/nodejs cmake --preset wasm >/dev/null
  sysroot=/usr/share/emscripten/cache/sysroot
  run-clang-tidy-14 -p build-wasm -j "$(nproc)" -quiet \
    -extra-arg=--target=wasm32-unknown-emscripten -extra-arg=--sysroot=$sysroot \
    -extra-arg=-isystem$sysroot/include/c++/v1 -extra-arg=-isystem$sysroot/include \
    -extra-arg=-D__EMSCRIPTEN__ -extra-arg=-D_LIBCPP_ABI_VERSION=2 \
    "^$PWD/(gfx/src/display/|gfx/src/services/page_lock|gfx/src/program/page_options|tests/browser/)"
fi
echo "clang-tidy: no findings"
