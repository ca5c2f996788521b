#!/usr/bin/env bash
# Installs what is missing, builds and runs fxshow.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target fxshow
exec build/bin/fxshow "$@"
