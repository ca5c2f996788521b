#!/usr/bin/env bash
# Installs a build into a temporary prefix, builds the classic C programs with
# the pkg-config line (as C99 and as C++) and with CMake (regionfx::bgi, and
# regionfx::bgi-static in a C-only project), and
# runs them headless through REGIONFX_OPTIONS: every call, a bad option, the
# break key, the "BGI Error" end, and the README's example as written.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export LD_LIBRARY_PATH=$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
flags=$(pkg-config --cflags --libs regionfx-bgi)

# shellcheck disable=SC2086
gcc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/bgi/every_call.c -o "$work/every" $flags
# shellcheck disable=SC2086
g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -x c++ tests/bgi/every_call.c -x none \
  -o "$work/every_cxx" $flags
# The same program through CMake: find_package and regionfx::bgi.
mkdir "$work/cmake-src"
cp tests/bgi/every_call.c tests/bgi/turbo_cpp.cpp "$work/cmake-src/"
cat >"$work/cmake-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(every_call LANGUAGES C CXX)
find_package(regionfx 1.0 REQUIRED COMPONENTS bgi regionstore boxfx)
add_executable(every_call every_call.c)
target_link_libraries(every_call PRIVATE regionfx::bgi regionfx::regionstore regionfx::boxfx)
find_package(regionfx 1.0 REQUIRED COMPONENTS bgi-compat)
add_executable(turbo_cpp turbo_cpp.cpp)
target_link_libraries(turbo_cpp PRIVATE regionfx::bgi-compat)
CMAKE
cmake -S "$work/cmake-src" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
cp "$work/cmake-build/every_call" "$work/every_cmake"

# A Turbo C++-style program: the old header names only through the compatibility
# folder, asked for by pkg-config or CMake; without it they are not found.
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Werror tests/bgi/turbo_cpp.cpp -o "$work/turbo_pc" \
  $(pkg-config --cflags --libs regionfx-bgi-compat)
# shellcheck disable=SC2086
if g++ -std=c++20 -fsyntax-only tests/bgi/turbo_cpp.cpp $flags 2>"$work/turbo_err"; then
  echo "fstream.h was found without the compatibility folder"
  exit 1
fi
grep -q 'fstream.h: No such file' "$work/turbo_err"
for turbo in turbo_pc cmake-build/turbo_cpp; do
  (cd "$work" && rm -f turbo.txt &&
    REGIONFX_OPTIONS="--video=headless --speed=max" "./$turbo" >turbo.out &&
    [[ $(cat turbo.out) == "turbo 014" && $(cat turbo.txt) == "  639" ]])
done

# A C-only project: the static target brings the C++ runtime and libm itself, as
# the .pc file does (the C compiler links).
if [[ -e $prefix/lib/cmake/regionfx/regionfx-static-targets.cmake ]]; then
  mkdir "$work/c-only"
  cp tests/bgi/keys_without_graphics.c "$work/c-only/"
  cat >"$work/c-only/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(keys LANGUAGES C)
find_package(regionfx 1.0 REQUIRED COMPONENTS bgi)
add_executable(keys keys_without_graphics.c)
target_link_libraries(keys PRIVATE regionfx::bgi-static)
CMAKE
  cmake -S "$work/c-only" -B "$work/c-only/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/c-only/build" >/dev/null
  [[ $(printf 'a\033' | REGIONFX_OPTIONS=--video=headless "$work/c-only/build/keys" before |
    tr '\n' ' ') == "97 27 " ]]
fi

gcc -std=c99 -Wall -Werror tests/bgi/posix_random.c -o "$work/posix"
# The classic benchmark builds the same way; one short pass shows it runs (its
# times are for scripts/bench.sh, not for a test).
# shellcheck disable=SC2086
gcc -std=c99 -O2 -Wall -Wextra -Wpedantic -Werror bench/bench_classic.c -o "$work/bench_classic" $flags
REGIONFX_OPTIONS="--video=headless --speed=max" "$work/bench_classic" --quick | grep -q '^circle x40 '
"$work/posix"

cd "$work"
for program in every every_cxx every_cmake; do
  REGIONFX_OPTIONS="--video=headless --speed=max --keys='q\x00\x48' --screenshot=$program.png" \
    "./$program" >"$program.out"
  grep -q '^every call: [0-9]* checks$' "$program.out"
  test -s "$program.png"
done

# A bad option: the one-line message and exit code 2, nothing drawn.
set +e
REGIONFX_OPTIONS="--video=sideways" ./every >/dev/null 2>err.txt
code=$?
set -e
test "$code" -eq 2
grep -q '^every: --video takes auto, window, headless or none: --video=sideways (try --help)$' err.txt

# The break key at the first key read: ^C and exit code 255, the screenshot written.
set +e
REGIONFX_OPTIONS="--video=headless --keys=\\c --screenshot=break.png" ./every >/dev/null 2>err.txt
code=$?
set -e
test "$code" -eq 255
grep -q '^\^C$' err.txt
test -s break.png

# Drawing without graphics: the BGI error line and exit code 1.
cat >nograph.c <<'PROGRAM'
#include <graphics.h>
int main(void) { line(0, 0, 10, 10); return 0; }
PROGRAM
# shellcheck disable=SC2086
gcc -std=c99 nograph.c -o nograph $flags
set +e
REGIONFX_OPTIONS="--video=headless --screenshot=nograph.png" ./nograph 2>err.txt
code=$?
set -e
test "$code" -eq 1
grep -q '^BGI Error: Graphics not initialized (use InitGraph)$' err.txt
test -s nograph.png
# The README's example and its build and run lines, as written.
readme_block() {  # the fenced block of the given language that follows the line matching $2
  awk -v lang="$1" -v after="$2" '
    index($0, after) { armed = 1; next }
    armed && $0 == "```" lang { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }' "$root/README.md"
}
mkdir readme
readme_block c "Six classic-style examples" >readme/prog.c
readme_block sh "Six classic-style examples" | grep -v '^export ' >readme/build.sh
[[ -s readme/prog.c && $(wc -l <readme/build.sh) -eq 2 ]] || { echo "README snippets not found"; exit 1; }
(cd readme && bash ./build.sh && test -s prog.png)
echo "classic C programs: built with pkg-config, every call ran headless, ends as for ours;" \
  "a Turbo C++-style program through the compatibility folder"
