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
# (the font table, the version) in the build directory stay out.
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet \
  "^$PWD/(gfx|regionstore|boxfx|winstack|fxshow|fuzz)/"
echo "clang-tidy: no findings"
