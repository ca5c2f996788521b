#!/usr/bin/env bash
# Unpacks the Debian packages of scripts/package.sh (build-package/packages/) into a
# scratch root with dpkg -x, and builds the example against what they hold: through
# CMake with the shared and with the static libraries, and through pkg-config; the
# README's classic example is linked directly (gcc -lregionfx-bgi); each program then
# runs headless. The packaged fxshow runs too, and the packages' descriptions and man
# pages are checked.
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

# Each package has its own synopsis, its long text indented by one space.
synopses=()
for deb in "${debs[@]}"; do
  description=$(dpkg-deb -f "$deb" Description)
  synopses+=("$(head -n 1 <<<"$description")")
  if tail -n +2 <<<"$description" | grep -qv '^ [^ ]'; then
    echo "$deb: a line of the long description is not indented by one space:" >&2
    echo "$description" >&2
    exit 1
  fi
done
if [[ $(printf '%s\n' "${synopses[@]}" | sort -u | wc -l) != "${#debs[@]}" ]]; then
  printf 'packages share a synopsis: %s\n' "${synopses[@]}" >&2
  exit 1
fi
dpkg-deb -f build-package/packages/libregionfx-dev_*.deb Description | grep -q 'graphics\.h' ||
  { echo "libregionfx-dev's description does not mention the classic headers" >&2; exit 1; }

# pkg-config looks where the -dev package puts the .pc files, without PKG_CONFIG_PATH.
pc_dir=/usr/lib/$(gcc -print-multiarch)/pkgconfig
[[ -e $root$pc_dir/regionfx-bgi.pc && ":$(pkg-config --variable=pc_path pkg-config):" == *":$pc_dir:"* ]] ||
  { echo "regionfx-bgi.pc is not on pkg-config's own path ($pc_dir)" >&2; exit 1; }

# The README's classic example, linked directly as its README line says (with this
# root in place of /usr).
readme_block() {  # the fenced block of the given language that follows the line matching $2
  awk -v lang="$1" -v after="$2" '
    index($0, after) { armed = 1; next }
    armed && $0 == "```" lang { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }' README.md
}
readme_block c "Six classic-style examples" >"$work/prog.c"
direct=$(readme_block sh "Installed from the Debian package" | grep '^gcc ')
[[ -s $work/prog.c && -n $direct ]] || { echo "README's classic example or direct link not found" >&2; exit 1; }
direct=${direct//\/usr\//$usr/}
(cd "$work" && bash -c "$direct -L$libdir -Wl,-rpath-link,$libdir")
(cd "$work" && LD_LIBRARY_PATH=$libdir REGIONFX_OPTIONS="--video=headless --keys=' ' --screenshot=direct.png" ./prog)
[[ -s $work/direct.png ]]

# Every classic call's man page, from the -dev package.
for call in initgraph putimage getch setusercharsize; do
  MANPAGER=cat man -M "$usr/share/man" 3 "$call" 2>/dev/null | grep -q '^REGIONFX-BGI(3)' ||
    { echo "man 3 $call does not find regionfx-bgi(3) in the package" >&2; exit 1; }
done

# Debian's fxshow looks for the libraries on the system path, which this root is not.
(cd "$work" && LD_LIBRARY_PATH=$libdir "$usr/bin/fxshow" "${headless[@]}" --keys='\e' --screenshot=fx.png)
[[ -s $work/fx.png ]]
echo "packages: $(basename -a "${debs[@]}" | tr '\n' ' ')unpacked; the example built through CMake (shared, static) and pkg-config, the classic one linked directly; descriptions and man pages right"
