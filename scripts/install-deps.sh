#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked:
#   scripts/install-deps.sh demo   building and running the programs (scripts/demo.sh)
#   scripts/install-deps.sh        everything: the tests, benchmarks, fuzzers, static
#                                  checks and the Debian packages as well
#   ... web                        the programs built for the browser (scripts/web.sh)
#   ... browser                    and run in a headless browser (scripts/browser-test.sh)
# Several may be named: scripts/install-deps.sh all browser.
# A library-only build (every REGIONFX_ option off) needs only cmake, ninja-build and g++.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config hershey-fonts-data)
demo=(libpng-dev libsdl2-dev libgif-dev)
rest=(
  gcc  # the classic C programs of the tests and examples/bgi
  libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev
  xvfb xdotool gifsicle
  doxygen libx11-dev
  clang-14 libclang-rt-14-dev clang-tidy-14 valgrind time
  dpkg-dev fakeroot lintian
)
web=(emscripten node-acorn python3)
browser=(chromium)
# Node and npm from Debian unless the machine has its own.
command -v node >/dev/null || browser+=(nodejs)
command -v npm >/dev/null || browser+=(npm)
packages=()
for what in "${@:-all}"; do
  case $what in
    demo) packages+=("${build[@]}" "${demo[@]}") ;;
    all) packages+=("${build[@]}" "${demo[@]}" "${rest[@]}") ;;
    web) packages+=("${build[@]}" "${web[@]}") ;;
    browser) packages+=("${build[@]}" "${web[@]}" "${browser[@]}") ;;
    *) echo "usage: $0 [demo|all|web|browser]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
