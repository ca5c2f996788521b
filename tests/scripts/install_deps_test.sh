#!/usr/bin/env bash
# scripts/install-deps.sh with apt stood in for: a missing package is installed
# through apt-get calls that wait for another apt's lock rather than fail at
# once, and an unknown request is refused.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
[ "$3" = gifsicle ] && exit 1  # one package missing, the rest installed
echo "install ok installed"
SH
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$APT_LOG"
SH
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*
export APT_LOG=$work/apt.log PATH=$work/bin:$PATH

"$script" all >"$work/out"
grep -q '^installing: gifsicle$' "$work/out"
[[ $(wc -l <"$APT_LOG") == 2 ]]
grep -q '^-o DPkg::Lock::Timeout=600 update ' "$APT_LOG"
grep -q '^-o DPkg::Lock::Timeout=600 install .* gifsicle$' "$APT_LOG"

rm "$APT_LOG"
REGIONFX_APT_LOCK_TIMEOUT=5 "$script" all >/dev/null
[[ $(grep -c 'DPkg::Lock::Timeout=5 ' "$APT_LOG") == 2 ]]

rm "$APT_LOG"
rc=0
"$script" sideways >/dev/null 2>"$work/err" || rc=$?
[[ $rc == 2 && ! -e $APT_LOG ]] && grep -q '^usage: ' "$work/err"
echo "install-deps: waits for the apt lock, installs only what is missing"
