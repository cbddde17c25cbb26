#!/usr/bin/env bash
# Redraws the fee schedule picture of the fee table page
# (src/ekyc/assets/images/img_bieuphi.png) with the ekyc-fee-schedule tool.
#   scripts/make_fee_schedule.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target ekyc-fee-schedule
QT_QPA_PLATFORM=offscreen "$build/tools/fee_schedule/ekyc-fee-schedule" \
  --out "$here/../src/ekyc/assets/images/img_bieuphi.png"
