#!/usr/bin/env bash
# Unpacks the Debian packages of scripts/package.sh (build-package/packages/) into a
# scratch root with dpkg -x, and builds the example against what they hold: through
# CMake with the shared and with the static libraries, and through pkg-config; each
# program then runs headless. The packaged fxshow runs too.
set -euo pipefail
cd "$(dirname "$0")/.."
debs=(build-package/packages/*.deb)
[[ -e ${debs[0]} ]] || { echo "no packages: run scripts/package.sh first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
for deb in "${debs[@]}"; do dpkg -x "$deb" "$root"; done
usr=$root/usr
libdir=$usr/lib/$(gcc -print-multiarch)
unset LD_LIBRARY_PATH
headless=(--video=headless --speed=max)

for kind in shared static; do
  flag=OFF
  [[ $kind == static ]] && flag=ON
  cmake -S examples/recall_demo -B "$work/cmake-$kind" -G Ninja -DCMAKE_PREFIX_PATH="$usr" \
    -DREGIONFX_STATIC=$flag >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  cmake --build "$work/cmake-$kind" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  (cd "$work" && "$work/cmake-$kind/recall_demo" "${headless[@]}" --screenshot="$kind.png")
done
cmp "$work/shared.png" "$work/static.png"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++20 examples/recall_demo/main.cpp -o "$work/pc-demo" \
  $(pkg-config --cflags --libs regionfx-regionstore) -Wl,-rpath,"$(pkg-config --variable=libdir regionfx-gfx)"
(cd "$work" && "$work/pc-demo" "${headless[@]}" --screenshot=pc.png)
cmp "$work/shared.png" "$work/pc.png"

# Debian's fxshow looks for the libraries on the system path, which this root is not.
(cd "$work" && LD_LIBRARY_PATH=$libdir "$usr/bin/fxshow" "${headless[@]}" --keys='\e' --screenshot=fx.png)
[[ -s $work/fx.png ]]
echo "packages: $(basename -a "${debs[@]}" | tr '\n' ' ')unpacked; the example built through CMake (shared, static) and pkg-config"
