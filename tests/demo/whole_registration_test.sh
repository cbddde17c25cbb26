#!/usr/bin/env bash
# Runs the demo's scripted walk (the whole registration against the in-process
# stand-in with the simulated cameras, then the partner captures) and checks
# what a host would see: the registration reaches the success page, the final
# outcome goes out on "success", the host messages come in the order of the
# steps, and the module's own log lines carry no OTP code or ID number.
set -u
demo=${1:?usage: whole_registration_test.sh EKYC_DEMO}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log="$out/walk.log"

QT_QPA_PLATFORM=offscreen "$demo" --headless --out "$out/png" >"$log" 2>&1
status=$?
fail() { echo "FAILED: $*"; echo "---- demo output ----"; cat "$log"; exit 1; }
[ "$status" -eq 0 ] || fail "the walk ended with status $status"

grep -q '^route history: .*/step_four_point_two > /otp_step_four > /success_page' "$log" ||
  fail "the registration did not go from page 4.2 through the final OTP to the success page"
grep -q '^module -> host  success/success {"data": "{\\"status\\":\\"SUCCESS\\"' "$log" ||
  fail "no outcome went to the host on \"success\""

# Host messages in the order of the steps.  The partner face capture needs the
# face model of the shared folder; without it the demo says so and skips it.
messages=('event/REGISTER_eKYC_OTP ' 'event/REGISTER_eKYC_TNC_SUCCESS ' 'event/REGISTER_eKYC_CONFIRM_OTP '
          'success/success ' 'close/close_capture ' 'close/close_capture .*"screen_id\\":\\"/capture_back_id')
if grep -q '^partner face capture skipped' "$log"; then
  echo "partner face capture not checked: $(grep '^partner face capture skipped' "$log")"
else
  messages+=('close/close_capture .*"screen_id\\":\\"/capture_liveness')
fi
last=0
for message in "${messages[@]}"; do
  line=$(grep -n "^module -> host  $message" "$log" | awk -F: -v after="$last" '$1 > after {print $1; exit}')
  [ -n "$line" ] || fail "no \"$message\" after line $last"
  last=$line
done

# The module's own log lines (at the default level) never name the OTP code or
# the ID number the customer typed.
for secret in 123456 012345678901; do
  if grep '^\[ekyc' "$log" | grep -q "$secret"; then fail "a log line names $secret"; fi
done
echo "whole registration walked: $(ls "$out/png" | wc -l) pages captured"
