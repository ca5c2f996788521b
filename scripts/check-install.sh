#!/usr/bin/env bash
# Installs regionfx as a user would and builds programs against it:
#  - the static build (default: build/) into a prefix: the example through CMake and
#    pkg-config, and the README's CMake snippet and pkg-config line copied as written
#    into a project of their own, built with g++ 12;
#  - a library-only shared build with every option off (kept in BUILD/check-shared,
#    so later runs only rebuild what changed), staged as Debian would, /usr with a
#    multiarch library directory under DESTDIR: pkg-config against the staging,
#    shared consumers that start without LD_LIBRARY_PATH, the symbols each library
#    exports against the declarations of its public headers, and the programs
#    refusing, in one line, the options whose libraries were left out;
#  - the same shared build beside the static one in one prefix, each chosen by its
#    target's name;
#  - the example's own argument and --version, and every installed header on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH
cxx=$(command -v g++-12 || command -v g++)
fail() { echo "install check: $*" >&2; exit 1; }
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "failed: $*"; }; }
headless=(--video=headless --speed=max)
version=$(sed -n 's/^project(regionfx VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# --- The static build, installed --------------------------------------------------------
prefix=$work/prefix
quiet cmake --install "$build" --prefix "$prefix"
for f in share/man/man1/fxshow.1 share/man/man1/winstack.1 share/man/man3/regionfx-graphics.3 \
  share/man/man3/regionfx-console.3 share/man/man3/regionfx-store.3 share/man/man3/regionfx-box.3 \
  share/man/man3/regionfx-bgi.3 \
  share/doc/regionfx/LICENSE share/doc/regionfx/THIRD-PARTY.md bin/fxshow bin/winstack \
  lib/libregionfx-gfx.a lib/cmake/regionfx/regionfx-static-targets.cmake \
  include/regionfx/bgi/winbgim.h include/regionfx/compat/iostream.h \
  lib/pkgconfig/regionfx-bgi-compat.pc; do
  test -e "$prefix/$f" || fail "not installed: $f"
done
# The man pages: whole NAME lines, a date, nothing that points at files no
# package ships, and every classic call found by its own name (man initgraph).
man3=$prefix/share/man/man3
for page in "$man3"/regionfx-*.3; do
  grep -qE '^\.TH [A-Z-]+ 3 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$page" || fail "no date in $(head -n 1 "$page")"
  lexgrog "$page" >/dev/null 2>&1 || fail "no NAME line man can read in $page"
  # A summary taken from the description must not stop inside its first sentence.
  summary=$(sed -n '/^\.SH NAME$/{n;s/^[^ ]* \\- //;p;q}' "$page")
  opening=$(awk '/^\.SH DESCRIPTION$/ { on = 1; next }
    on && /^\.SS / { next }
    on && /^\./ { exit }
    on { printf "%s ", $0 }' "$page")
  if [[ ${opening,,} == "${summary,,}"* ]]; then
    rest=${opening:${#summary}}
    [[ -z ${rest// /} || $rest == [.:\;]* ]] || fail "NAME line cut mid-sentence: $summary"
  fi
done
grep -q README "$man3/regionfx-bgi.3" && fail "regionfx-bgi(3) points at a README"
calls=$(grep -ho 'REGIONFX_API [^(;]*(' gfx/include/bgi/*.h | sed -E 's/ *\($//; s/.*[ *]//' | sort -u)
for call in $calls randomize itoa; do
  MANPAGER=cat man -M "$prefix/share/man" 3 "$call" 2>/dev/null | grep -q '^REGIONFX-BGI(3)' ||
    fail "man 3 $call does not find regionfx-bgi(3)"
done
[[ ! -e $man3/random.3 ]] || fail "a random(3) page of ours would hide the C library's"

if ls "$prefix"/include/regionfx/gfx/testing.h "$prefix"/lib/*testing* 2>/dev/null; then
  fail "the test seams are installed"
fi
grep -q 'regionfx_warnings\|regionstore_core' "$prefix"/lib/cmake/regionfx/*.cmake &&
  fail "internal targets exported"

cmake -S examples/recall_demo -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
quiet cmake --build "$work/cmake-build"
(cd "$work" && quiet "$work/cmake-build/recall_demo" "${headless[@]}" --screenshot=cmake.png)
test ! -e "$work/QAV00001.IMG" || fail "the recall left its swap file"

# The example's own argument and version.
demo=$work/cmake-build/recall_demo
[[ $("$demo" --version) == "recall_demo 1.0 (regionfx $version)" ]] || fail "--version: $("$demo" --version)"
"$demo" --help | grep -q '^Usage: recall_demo \[OPTION\]... \[TRANSITION\]$' || fail "--help"
(cd "$work" && quiet "$demo" "${headless[@]}" 2 --screenshot=arg.png)
(cd "$work" && quiet "$demo" "${headless[@]}" --screenshot=dashdash.png -- 5)
cmp "$work/cmake.png" "$work/dashdash.png" || fail "an argument after -- was not the program's"
rc=0
(cd "$work" && "$demo" "${headless[@]}" 9 >/dev/null 2>&1) || rc=$?
[[ $rc == 2 ]] || fail "a bad argument of its own ended with $rc, not 2"

# The README's snippets, copied as written.
readme_block() {  # the fenced block of the given language that follows the line matching $2
  awk -v lang="$1" -v after="$2" '
    index($0, after) { armed = 1; next }
    armed && $0 == "```" lang { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }' README.md
}
mkdir -p "$work/readme"
readme_block cpp "A program that saves a region" >"$work/readme/main.cpp"
readme_block cmake "Build it with CMake" >"$work/readme/CMakeLists.txt"
[[ -s $work/readme/main.cpp && -s $work/readme/CMakeLists.txt ]] || fail "README snippets not found"
cmake -S "$work/readme" -B "$work/readme/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
quiet cmake --build "$work/readme/build"
(cd "$work/readme" && quiet build/recall_demo "${headless[@]}")
pc_line=$(readme_block sh "Or build it with pkg-config" | grep '^g++ ')
(cd "$work/readme" && PKG_CONFIG_PATH=$prefix/lib/pkgconfig quiet bash -c "${pc_line/g++ /$cxx }")
(cd "$work/readme" && quiet ./recall_demo "${headless[@]}")

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++20 examples/recall_demo/main.cpp -o "$work/pc-demo" \
  $(pkg-config --static --cflags --libs regionfx-regionstore)
(cd "$work" && quiet "$work/pc-demo" "${headless[@]}" --screenshot=pc.png)
cmp "$work/cmake.png" "$work/pc.png"
unset PKG_CONFIG_PATH

# A missing component fails find_package, naming it.
mkdir -p "$work/nocomp"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(p LANGUAGES CXX)\nfind_package(regionfx 1.0 REQUIRED COMPONENTS gfx nosuch)\n' \
  >"$work/nocomp/CMakeLists.txt"
if cmake -S "$work/nocomp" -B "$work/nocomp/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1; then
  fail "a missing component was found"
fi
grep -q 'has no component nosuch' "$work/log" || { cat "$work/log"; fail "no clear message for a missing component"; }

# --- A shared, library-only build with every option off ------------------------------
shared=$build/check-shared
multiarch=lib/x86_64-linux-gnu
cmake -S . -B "$shared" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
  -DREGIONFX_BUILD_TESTS=OFF -DREGIONFX_BUILD_BENCH=OFF -DREGIONFX_WITH_SDL=OFF \
  -DREGIONFX_WITH_PNG=OFF -DREGIONFX_WITH_GIF=OFF -DREGIONFX_WITH_HERSHEY=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR=$multiarch >"$work/log" 2>&1 || { cat "$work/log"; fail "library-only configure"; }
if grep -E '^(GTest_DIR|benchmark_DIR|TIFF_LIBRARY[A-Z_]*|X11_X11_LIB|PNG_LIBRARY[A-Z_]*|GIF_LIBRARY|SDL2_DIR):[A-Z]+=/' \
  "$shared/CMakeCache.txt"; then
  fail "the library-only configure looked for a dependency"
fi
quiet cmake --build "$shared"
stage=$work/stage
DESTDIR=$stage quiet cmake --install "$shared"
usr=$stage/usr
test -e "$usr/$multiarch/pkgconfig/regionfx-gfx.pc" || fail "no .pc in the multiarch directory"
test -e "$usr/$multiarch/cmake/regionfx/regionfx-shared-targets.cmake" || fail "no shared export set"

# Missing features, refused at start in one line.
for opt in --record=x.gif --screenshot=x.png --video=window; do
  rc=0
  (cd "$work" && "$usr/bin/fxshow" --video=headless --keys='\e' "$opt" >/dev/null 2>"$work/err") || rc=$?
  [[ $rc == 2 && $(wc -l <"$work/err") == 1 ]] || fail "fxshow $opt without its library: exit $rc, $(cat "$work/err")"
done
(cd "$work" && quiet "$usr/bin/fxshow" --video=headless --speed=max --keys='       \e')

# pkg-config against the staging; the consumer starts without LD_LIBRARY_PATH.
export PKG_CONFIG_PATH=$usr/$multiarch/pkgconfig
[[ $(pkg-config --variable=includedir regionfx-gfx) -ef $usr/include/regionfx ]] ||
  fail "includedir $(pkg-config --variable=includedir regionfx-gfx)"
for flag in $(pkg-config --cflags regionfx-regionstore regionfx-boxfx) \
  $(pkg-config --static --cflags regionfx-regionstore regionfx-boxfx); do
  [[ $flag == -I* && ${flag#-I} -ef $usr/include/regionfx ]] ||
    fail "a consumer's compile flag beyond our include directory: $flag"
done
# shellcheck disable=SC2046
"$cxx" -std=c++20 examples/recall_demo/main.cpp -o "$work/shared-pc-demo" \
  $(pkg-config --cflags --libs regionfx-regionstore) \
  -Wl,-rpath,"$(pkg-config --variable=libdir regionfx-gfx)"
(cd "$work" && quiet "$work/shared-pc-demo" "${headless[@]}")
unset PKG_CONFIG_PATH
cmake -S examples/recall_demo -B "$work/shared-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$usr" \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
quiet cmake --build "$work/shared-cmake"
readelf -d "$work/shared-cmake/recall_demo" | grep -q 'NEEDED.*libregionfx-gfx.so' ||
  fail "the CMake consumer of the shared package is not linked to the shared library"
(cd "$work" && quiet "$work/shared-cmake/recall_demo" "${headless[@]}")

# The symbols each shared library exports: exactly what its public headers declare.
for so in "$usr/$multiarch"/libregionfx-*.so; do
  lib=${so##*/libregionfx-}
  lib=${lib%.so}
  declared=$(for h in "$usr"/include/regionfx/"$lib"/*.h; do
    ns=$(sed -n 's/^namespace \([a-z_:]*\) {$/\1/p' "$h" | head -1)
    # A header that only includes another (winbgim.h) declares nothing.
    grep -Ev '^ *(#|/\*|\*|//)' "$h" | tr '\n' ' ' | { grep -o 'REGIONFX_API [^;{]*' || true; } |
      sed -E 's/\(.*//; s/.*[ *&]([A-Za-z_][A-Za-z0-9_]*)$/\1/' | sed "s/^/${ns:+$ns::}/"
  done | sort -u)
  exported=$(nm -D --defined-only -C "$so" | awk '$2 ~ /[TDBRVW]/ { $1 = ""; $2 = ""; print }' |
    sed -E 's/^ +//; s/\(.*//; s/\[abi:[^]]*\]//g; s/::v[0-9_]+::/::/' | sort -u)
  [[ -n $declared ]] || fail "no declarations found for $lib"
  # A function or variable declared without the mark would be missing from a
  # shared library.
  if grep -HnE '^(\[\[[a-z]+\]\] )?(extern )?[A-Za-z_][A-Za-z0-9_:<>*&]* \*?[A-Za-z_][A-Za-z0-9_]*( *\(|;)' \
    "$usr"/include/regionfx/"$lib"/*.h | grep -v 'REGIONFX_API'; then
    fail "declarations without REGIONFX_API in $lib's headers"
  fi
  if [[ $declared != "$exported" ]]; then
    diff <(echo "$declared") <(echo "$exported") | sed 's/^</  declared, not exported:/; s/^>/  exported, not declared:/' >&2
    fail "libregionfx-$lib.so exports other than its public headers declare"
  fi
  echo "install check: libregionfx-$lib.so exports the $(wc -l <<<"$declared") declarations of its headers"
done

# A program linked against the 1.0 shared library, whose ProgramInfo had two fields,
# still starts.
cat >"$work/program_1_0.cpp" <<'CPP'
#include <cstdio>
#include <string_view>
namespace gfx {
struct ProgramInfo {
  std::string_view name;
  std::string_view summary;
};
int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)());
}  // namespace gfx
int main(int argc, char** argv) {
  return gfx::RunProgram(argc, argv, {"program_1_0", "Built against 1.0."}, [] { std::puts("body"); });
}
CPP
"$cxx" -std=c++20 "$work/program_1_0.cpp" -o "$work/program_1_0" -L"$usr/$multiarch" -lregionfx-gfx \
  -Wl,-rpath,"$usr/$multiarch"
[[ $("$work/program_1_0" --version) == "program_1_0 (regionfx $version)" ]] ||
  fail "a 1.0 program's --version: $("$work/program_1_0" --version)"
[[ $("$work/program_1_0" --video=none) == body ]] || fail "a 1.0 program's body did not run"

# --- Static and shared side by side in one prefix -------------------------------------
cmake -S . -B "$shared" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
quiet cmake --build "$shared"
quiet cmake --install "$shared" --prefix "$prefix"
for kind in shared static; do
  flag=OFF
  [[ $kind == static ]] && flag=ON
  cmake -S examples/recall_demo -B "$work/both-$kind" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DREGIONFX_STATIC=$flag -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  quiet cmake --build "$work/both-$kind"
  (cd "$work" && quiet "$work/both-$kind/recall_demo" "${headless[@]}")
  if readelf -d "$work/both-$kind/recall_demo" | grep -q 'NEEDED.*libregionfx'; then linked=shared; else linked=static; fi
  [[ $linked == "$kind" ]] || fail "asked for the $kind libraries, linked the $linked ones"
done
(cd "$work" && quiet "$prefix/bin/fxshow" "${headless[@]}" --keys='\e')
# The README's pkg-config line for shared libraries, as written: it starts without
# LD_LIBRARY_PATH.
rpath_line=$(readme_block sh "(its RUNPATH)" | sed 's/\\$//' | tr '\n' ' ')
[[ $rpath_line == g++* ]] || fail "README's RUNPATH snippet not found"
(cd "$work/readme" && rm -f recall_demo &&
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig quiet bash -c "${rpath_line/g++ /$cxx }")
readelf -d "$work/readme/recall_demo" | grep -q 'NEEDED.*libregionfx-gfx.so' ||
  fail "the README's shared pkg-config line did not link the shared library"
(cd "$work/readme" && quiet ./recall_demo "${headless[@]}")

count=0
for header in "$prefix"/include/regionfx/*/*.h; do
  rel=${header#"$prefix"/include/regionfx/}
  echo "#include <$rel>" | "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only \
    -I"$prefix/include/regionfx" -x c++ -
  count=$((count + 1))
done
echo "install check: CMake and pkg-config consumers of the static, shared and side-by-side" \
  "installs, the README's snippets, $count headers alone"
