#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demos need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libpng-dev libsdl2-dev libgif-dev
  console-data
  libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev
  xvfb xdotool
  doxygen libx11-dev
  clang-14 libclang-rt-14-dev clang-tidy-14 valgrind time
)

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
