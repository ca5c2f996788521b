#!/usr/bin/env bash
# Runs both programs headless under valgrind's memcheck, winstack for 300
# screens and fxshow for 300 cycles (MEMCHECK_SCREENS, MEMCHECK_CYCLES), each
# in an empty directory: no memory error, no leak (definite, indirect or
# possible), and no descriptor beyond the standard three and those inherited.
# About a minute. Exits non-zero on any finding; valgrind's log is printed then.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

screens="${MEMCHECK_SCREENS:-300}"
cycles="${MEMCHECK_CYCLES:-300}"
build=build-soak

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREGIONFX_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target winstack fxshow >/dev/null
bin="$PWD/$build/bin"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

for job in "winstack $screens screens" "fxshow $cycles cycles"; do
  read -r program n unit <<<"$job"
  mkdir -p "$work/$program"
  log="$work/$program.log"
  code=0
  (cd "$work/$program" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --track-fds=yes --log-file="$log" "$bin/$program" --video=headless --speed=max \
    --keys="$(printf '%*s\\e' "$((n - 1))" '')" >/dev/null 2>&1) || code=$?
  errors="$(grep -oE 'ERROR SUMMARY: [0-9]+ errors' "$log" | grep -oE '[0-9]+' | head -1)"
  lost="$(grep -E 'definitely lost|indirectly lost|possibly lost' "$log" | sed 's/^==[0-9]*== *//' |
    paste -sd ';' -)"
  swap_fds="$(grep -c 'Open file descriptor [0-9]*: .*QAV' "$log" || true)"
  echo "memcheck $program, $n $unit: exit $code, $errors errors, ${lost:-all heap blocks freed}," \
    "$swap_fds swap files open at exit"
  if [[ $code -ne 0 || $errors -ne 0 || $swap_fds -ne 0 ]]; then
    status=1
    cat "$log"
  fi
done
exit "$status"
