#!/usr/bin/env bash
# Runs the demo of a build folder:
#   - the window demo (BUILD_DIR/tools/demo/ekyc-demo) when it is built and a
#     display is there;
#   - without a display, the same program's scripted walk (splash, step one,
#     OTP, the page it leads to, step three's card pages with the demo card
#     pictures (a rejected picture and an accepted one per side, each review),
#     the face video to step 4.1): a PNG of each page in DEMO_OUT (default
#     ./demo-out) and the message flow on the console;
#   - when the window demo is not built, the headless host simulator, which
#     embeds the module through its C API and prints the message flow.
# Extra arguments go to the program that runs.
set -euo pipefail
BUILD_DIR=${1:?usage: run_demo.sh BUILD_DIR [args...]}
shift
gui="$BUILD_DIR/tools/demo/ekyc-demo"
headless="$BUILD_DIR/tools/demo_host/ekyc-demo-host"

if [ -x "$gui" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -z "${EKYC_DEMO_HEADLESS:-}" ]; then
  exec "$gui" "$@"
fi
if [ -x "$gui" ]; then
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$gui" --headless --out "${DEMO_OUT:-demo-out}" "$@"
fi
if [ ! -x "$headless" ]; then
  echo "run_demo: $headless is not built" >&2
  exit 1
fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$headless" "$@"
