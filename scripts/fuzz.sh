#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one, side by side, for a bounded
# time on a copy of its seed corpus, so the runs never write into the tree.
# FUZZ_SECONDS sets the time per fuzzer (default 40). The swap-file reader gets
# inputs of up to 70,000 bytes, so that files of the largest buffers (65535
# bytes) and their strips are reached. Exits non-zero when a fuzzer finds
# anything; the input that shows it is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

seconds="${FUZZ_SECONDS:-40}"
fuzzers=(codec_roundtrip expand swapfile_reader store_recall)
fuzzers+=(chr_font bmp_reader)
declare -A max_len=([swapfile_reader]=70000)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build-fuzz/findings"
mkdir -p "$findings"

pids=()
for name in "${fuzzers[@]}"; do
  mkdir -p "$work/$name" "$work/$name.out"
  cp fuzz/corpus/"$name"/* "$work/$name/"
  len_option=()
  if [[ -n "${max_len[$name]:-}" ]]; then len_option=(-max_len="${max_len[$name]}"); fi
  "build-fuzz/bin/${name}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    "${len_option[@]}" -print_final_stats=1 -artifact_prefix="$work/$name.out/" "$work/$name" \
    >"$work/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!fuzzers[@]}"; do
  name="${fuzzers[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$name.log")"
    cov="$(grep -E '^#[0-9]+' "$work/$name.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')"
    echo "fuzz $name: no finding in ${seconds} s, $runs executions, $cov"
  else
    status=1
    echo "fuzz $name: FINDING"
    tail -n 60 "$work/$name.log"
    cp -r "$work/$name.out" "$findings/$name"
    echo "input kept in $findings/$name"
  fi
done
exit "$status"
