#!/usr/bin/env bash
# Runs the programs' web page in Debian's chromium, headless, driven from Node
# (puppeteer-core, pinned in tests/browser/package-lock.json): builds the page
# (preset wasm) and the native programs whose screenshots the canvas must equal
# (preset default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all browser
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset wasm >/dev/null
cmake --build --preset wasm
cmake --preset default >/dev/null
cmake --build --preset default --target fxshow winstack recall_demo
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
cd tests/browser
node --test
