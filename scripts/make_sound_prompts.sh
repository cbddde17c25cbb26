#!/usr/bin/env bash
# Regenerates the spoken prompts of the face-video page (src/ekyc/assets/sounds)
# with espeak-ng's Vietnamese voice, encoded as mono MP3 by lame.
#   scripts/make_sound_prompts.sh [output folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../src/ekyc/assets/sounds}
mkdir -p "$out"
for tool in espeak-ng lame; do
  command -v "$tool" >/dev/null || { echo "make_sound_prompts: $tool is missing (./run setup installs it)" >&2; exit 1; }
done

# name|text spoken
prompts=(
  "no_mask|Hãy bỏ khẩu trang"
  "cover|Khuôn mặt bị che"
  "sunglasses|Hãy bỏ kính"
  "two_face|Nhiều khuôn mặt trong hình"
  "closer|Đưa mặt lại gần hơn"
  "no_face|Đưa mặt vào khung hình"
  "intro|Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt"
  "uploading|Đang xử lý video"
  "center|Đưa mặt vào giữa khung hình"
  "turn_left|Quay sang trái"
  "turn_right|Quay sang phải"
  "stay_still|Giữ nguyên khuôn mặt"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${prompts[@]}"; do
  name=${entry%%|*}
  text=${entry#*|}
  espeak-ng -v vi -s 150 -w "$work/$name.wav" -- "$text"
  lame --quiet --noreplaygain -m m -b 48 --resample 22.05 "$work/$name.wav" "$out/$name.mp3"
  echo "$name.mp3: $text"
done
