#!/usr/bin/env bash
# Installs what the programs need when it is missing, builds and runs fxshow: in a
# window when there is a desktop, otherwise headless through one round of the eight
# effects into fxshow.gif.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
cmake --preset demo >/dev/null
cmake --build --preset demo --target fxshow
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec build-demo/bin/fxshow --video=window "$@"
fi
echo "No desktop here: running fxshow headless through one round of the eight effects into fxshow.gif"
# Seven printable keys are ignored, one per cycle; Esc ends the eighth.
build-demo/bin/fxshow --video=headless --keys='       \e' --record=fxshow.gif "$@"
echo "Wrote fxshow.gif ($(du -k fxshow.gif | cut -f1) KB); open it in a browser to watch."
