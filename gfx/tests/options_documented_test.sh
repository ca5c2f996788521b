#!/usr/bin/env bash
# The options' three texts agree: every option --help lists is in the README's
# options table and in each man page, and the table lists nothing --help lacks.
# Usage: options_documented_test.sh PROBE README MANPAGE...
set -u
probe=$1 readme=$2
shift 2
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

mapfile -t help_options < <("$probe" --help | grep -E '^  --' | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[[ ${#help_options[@]} -ge 5 ]] || fail "--help lists only ${#help_options[@]} options"
mapfile -t table_options < <(grep -E '^\| `--' "$readme" | grep -oE -- '`--[a-z][a-z-]*' | tr -d '`' | sort -u)

for option in "${help_options[@]}"; do
  printf '%s\n' "${table_options[@]}" | grep -qx -- "$option" || fail "$option is not in the README's options table"
  roff=${option//-/\\-}
  for man in "$@"; do
    grep -qF -- "$roff" "$man" || fail "$option is not in $(basename "$man")"
  done
done
for option in "${table_options[@]}"; do
  printf '%s\n' "${help_options[@]}" | grep -qx -- "$option" || fail "the README lists $option, --help does not"
done
echo "${#help_options[@]} options, $failures failures"
[[ $failures == 0 ]]
