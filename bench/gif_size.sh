#!/usr/bin/env bash
# The size of the programs' recordings against what gifsicle -O3 makes of the
# same GIFs. Not a test: a measurement. Exit code 1 when a recording is more
# than 5 % larger.
#
# Usage: bench/gif_size.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}/bin")
command -v gifsicle >/dev/null || { echo "gifsicle is missing: run scripts/install-deps.sh"; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

status=0
# One round of fxshow's eight effects; two screens of winstack.
for run in "fxshow:       \\e" "winstack: \\e"; do
  program=${run%%:*}
  keys=${run#*:}
  (cd "$dir" && "$bin/$program" --video=headless --keys="$keys" --record="$program.gif" </dev/null)
  gifsicle -O3 "$dir/$program.gif" -o "$dir/$program.O3.gif"
  ours=$(stat -c %s "$dir/$program.gif")
  theirs=$(stat -c %s "$dir/$program.O3.gif")
  awk -v name="$program" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
    ratio = ours / theirs
    printf "%s: %d bytes, gifsicle -O3 %d bytes, ratio %.3f (limit 1.05)\n", name, ours, theirs, ratio
    exit ratio > 1.05 ? 1 : 0
  }' || status=1
done
exit "$status"
