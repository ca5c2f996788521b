#!/usr/bin/env bash
# Builds the programs for the browser (preset wasm) and serves their page on this
# machine only: http://127.0.0.1:PORT/ (PORT from the environment, default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# Debian's emscripten finds its acorn there when the machine's node is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset wasm >/dev/null
cmake --build --preset wasm
port=${PORT:-8000}
echo "regionfx in the browser: http://127.0.0.1:$port/?program=fxshow (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-wasm/bin "$port"
