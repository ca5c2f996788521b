#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked:
#   scripts/install-deps.sh demo   building and running the programs (scripts/demo.sh)
#   scripts/install-deps.sh        everything: the tests, benchmarks, fuzzers, static
#                                  checks and the Debian packages as well
#   ... web                        the programs built for the browser (scripts/web.sh)
#   ... browser                    and run in a headless browser (scripts/browser-test.sh)
#   ... windows                    the Windows build (MinGW-w64), tested under Wine
#                                  (scripts/windows-test.sh) and packaged as a zip
# Several may be named: scripts/install-deps.sh all browser. While another apt holds
# the lock, apt waits up to REGIONFX_APT_LOCK_TIMEOUT seconds (600) for it.
# A library-only build (every REGIONFX_ option off) needs only cmake, ninja-build and g++.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config hershey-fonts-data)
demo=(libpng-dev libsdl2-dev libgif-dev)
rest=(
  gcc  # the classic C programs of the tests and examples/bgi
  libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev
  xvfb xdotool gifsicle
  openbox  # a window manager for the window tests: frames, work area, full screen
  doxygen libx11-dev
  clang-14 libclang-rt-14-dev clang-tidy-14 valgrind time
  dpkg-dev fakeroot lintian man-db
  python3  # terminals (pseudo-terminals) in the key tests
)
web=(emscripten node-acorn python3)
browser=(chromium xvfb)  # xvfb: the CPU test sets the native window beside the page
# GoogleTest's sources (googletest) build the unit tests for Windows, as Debian
# has no MinGW build of it.
windows=(g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool googletest zip unzip python3)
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
    windows) packages+=("${build[@]}" "${windows[@]}") ;;
    *) echo "usage: $0 [demo|all|web|browser|windows]..." >&2; exit 2 ;;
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
  # Another apt running (an upgrade at boot, a second script) holds the lock for
  # a while: wait for it rather than fail at once.
  lock=(-o DPkg::Lock::Timeout="${REGIONFX_APT_LOCK_TIMEOUT:-600}")
  "${sudo_cmd[@]}" apt-get "${lock[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
