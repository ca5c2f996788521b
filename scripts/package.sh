#!/usr/bin/env bash
# Builds the Debian packages into build-package/packages/ and checks them with
# lintian (errors fail; warnings are shown). Two builds of the same sources: a
# shared one installed to /usr that the packages are made from, and a static one
# whose libraries join libregionfx-dev.
#   scripts/package.sh [--no-lintian]
set -euo pipefail
cd "$(dirname "$0")/.."
lintian=1
[[ ${1:-} == --no-lintian ]] && lintian=0

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
        -DREGIONFX_BUILD_TESTS=OFF -DREGIONFX_BUILD_BENCH=OFF)
cmake -S . -B build-package-static "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DREGIONFX_DEBIAN_PACKAGE=ON -DREGIONFX_INSTALL_PROGRAMS=OFF >/dev/null
cmake --build build-package-static
# Debian's programs find the shared libraries on the system path: no RUNPATH.
cmake -S . -B build-package "${common[@]}" -DBUILD_SHARED_LIBS=ON -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DREGIONFX_DEBIAN_PACKAGE=ON -DREGIONFX_STATIC_BUILD_DIR="$PWD/build-package-static" >/dev/null
cmake --build build-package
rm -rf build-package/packages
(cd build-package && cpack -G DEB >/dev/null)
debs=(build-package/packages/*.deb)
for deb in "${debs[@]}"; do
  echo "$deb: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version), $(dpkg-deb -c "$deb" | grep -vc '/$') files"
done
if ((lintian)); then
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  # --fail-on error: warnings and notes are shown, only errors fail.
  lintian --fail-on error --tag-display-limit 0 "${debs[@]}"
  echo "lintian: no errors"
fi
