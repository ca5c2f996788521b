#!/usr/bin/env bash
# The swap files and last picture of a fixed run of both programs, byte for byte
# as recorded before the drawing, image transfer and codec fast paths went in.
# Usage: golden_swapfiles_test.sh WINSTACK FXSHOW
set -euo pipefail
winstack=$1
fxshow=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() {
  local program=$1 expected=$2
  local run="$dir/$(basename "$program")"
  mkdir "$run"
  (cd "$run" && "$program" --video=headless --speed=max --keys='  \e' --screenshot=shot.png)
  (cd "$run" && sha256sum QAV*.IMG shot.png) >"$run.sums"
  if ! diff -u <(printf '%s\n' "$expected") "$run.sums"; then
    echo "FAIL: $(basename "$program") wrote different bytes"
    return 1
  fi
}

check "$winstack" "\
b2f17dc91f99efdc4c89321d50bcfc004d878b7ae0914d484b67ca792e154493  QAV00000.IMG
6abbb09b5ef6c2f2d94189ddb97f8d6aeb6861d0ccf3e79c634e474538ca8d31  QAV00001.IMG
91f28df5fad0e9a95bc6646600891542bdab4f1ecf094d0abff55e1bce44903f  QAV00002.IMG
3c2da026a37645b0c2fb982562a26a1ef2d15f04b94f6c52d2adbbe2de6a242d  QAV00003.IMG
9075e1de39c382c08c1a4f66fb3167c2b16688f33b316f5852d0192471d17cc0  QAV00004.IMG
fff77e22538cbd789d2da82e5bc1b2e04acef2c2e695a1b63797dab362f69c85  QAV00005.IMG
041ece39a7b34ceaebdabb27f9cb10ad6bf0409b342beb86304e72f14fbb2b9b  QAV00006.IMG
c420096ce74ac437e820758a56b64023590fc5d33d1596dcf617d1d23c4b5ed8  QAV00007.IMG
75119778070945bf63954d0a7c4627fd7ea960070642e8280706b551ad6868fd  shot.png"

check "$fxshow" "\
bb0a19d8b9f498931e67363cdb42469e046aa4d2cbf8d5687d5f23c011d67a44  QAV00000.IMG
d8d5d7fbcc92df5c09cd8dddfaffaa195d397a3909daff33b7ebbe9c44e6fc22  QAV00001.IMG
87795dbb6dcf65a4c8e055f006857f7c21f0204d02dada930398492582c31c79  QAV00002.IMG
5484b6f6f3079ce9562c707224447ca72c887ed1459b8bdcda7f3c1f89a1d749  QAV00003.IMG
627a77b1f122a5f9ffc3b334d59d3762711e8a0e5301635ffd488dff1c137bce  QAV00004.IMG
15ed68e72438be545677ec5bc6f179d8dd0c9c36d10371950909505814db0fbf  QAV00005.IMG
65192b87b98a5adfbaef9d2bf310172a08f371f72f103fa366c2b3afdad8914d  QAV00006.IMG
6f8da5f434a42768e8ab204fa9774bd124f4f9af9366f69f827ee61ff0a1ae0a  QAV00007.IMG
b18daaaaea58e64e42ff3d67cccf34c918abcae080521dbbbdadc877bbe2a348  shot.png"
echo "both programs wrote the recorded bytes"
