#!/usr/bin/env bash
# The swap files and last picture of a fixed run of both programs, byte for byte
# as recorded before the drawing, image transfer and codec fast paths went in
# (text in the built-in font of our own drawing), then again when the fill
# patterns became the classic driver's bitmaps.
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
7ec3dbfa481d1d1a0eb917e9d570d6813b206c617fa6490f0ab3144a07a37427  QAV00003.IMG
f803b973178b8963c8b7a5bd17014aab8e49948cfd7b1bbe83ad15d772a343a4  QAV00004.IMG
7eac42443b7736bdc5fd91cf8d80fd5e7e9b66eae1e6e7cf567a73a8fd5017d8  QAV00005.IMG
f7164ce87af26052b269c45d08bcadd675a5e1086c41bf052d592e820bce5b5d  QAV00006.IMG
1bfaba61451f98419f4c366b715342350cc028b7cab133afeb94ce7760d3df82  QAV00007.IMG
4c61b525adcc4b0fee41d7a33096bedad5ae3ba9a093aa44b1660b2924e9c7f7  shot.png"

check "$fxshow" "\
55ddf7e152ec37bf7b43849fd2f450f4864febfa8418d28f83bd243c9a9438e2  QAV00000.IMG
8afc24cefb5abce0791a6dcc39906c6123182c14b02acd42054b5ce508e16eb6  QAV00001.IMG
96e81a032356e5f3d98495b0847526479e6d3f5b380f4fa01850072ada5ad96a  QAV00002.IMG
ec74d9bc091e5119da7409493b8e45fd5a6a363da0da0a9bffdff0a087c89629  QAV00003.IMG
ddb421fab46e57508fddac72b2948ad42d3050b139b1204f83adb68dc9e63096  QAV00004.IMG
dae83b70027300e35e97d67ae2e8438e6bc8d6b428b758311e18b1297cdbc99e  QAV00005.IMG
cd9f9ea505b456d82c251b97770d863b61beca27c093e557bc6d3ef0d8c4074a  QAV00006.IMG
59c704ca5dac05dab7d6ff3a6241c14e88b9e5fd15380ba224cc51143493d1ee  QAV00007.IMG
b18daaaaea58e64e42ff3d67cccf34c918abcae080521dbbbdadc877bbe2a348  shot.png"
echo "both programs wrote the recorded bytes"
