#!/usr/bin/env bash
# Runs the host simulator (the module through its C API only) through the
# partner capture flow against its stand-in partner service, and checks what
# the host printed: the capture result messages in the order of the pages,
# each with its keys in the order received and answered from the script, the
# texts in the configured language, one tap on the face capture control (it
# is enabled only while the face is valid), and no partner token in the output.
set -u
host=$(realpath "${1:?usage: host_partner_walk_test.sh EKYC_DEMO_HOST}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*"; echo "---- host output ($log) ----"; cat "$log"; exit 1; }

run() {  # run NAME ARGS...: the host's output in $out/NAME.log
  log="$out/$1.log"
  local name=$1
  shift
  (cd "$out" && QT_QPA_PLATFORM=offscreen "$host" --out "$out/$name-png" "$@") >"$log" 2>&1 ||
    fail "the host ended with status $?"
}

# The whole flow, English, replies "true", "false", "true".
run full --language en --replies true,false,true
expected=('screen_id /capture_front_id; statusCode front=0 back=null liveness=null|keys capture, liveness, screen_id, data|"true"'
          'screen_id /capture_back_id; statusCode front=0 back=0 liveness=null|keys capture, liveness, screen_id, data|"false"')
if grep -q 'partner face capture skipped' "$log"; then
  echo "partner face capture not checked: $(grep -o 'partner face capture skipped.*' "$log")"
else
  expected+=('screen_id /capture_liveness; statusCode front=null back=null liveness=0|keys capture, screen_id, liveness, data|"true"')
  grep -q 'module says     "Please click the button to record"' "$log" || fail "no English guidance on the face capture"
  [ "$(grep -c 'user taps the capture control' "$log")" -eq 1 ] ||
    fail "the face capture control took a tap while it was not enabled"
fi
mapfile -t results < <(grep 'host reads      capture result' "$log")
[ "${#results[@]}" -eq "${#expected[@]}" ] || fail "${#results[@]} capture result messages, expected ${#expected[@]}"
for i in "${!expected[@]}"; do
  IFS='|' read -r data keys reply <<<"${expected[$i]}"
  n=$((i + 1))
  [[ ${results[$i]} == *"capture result $n: $keys; $data"* ]] || fail "message $n: ${results[$i]}"
  answer=$(grep -A1 "capture result $n:" "$log" | tail -1)
  [[ $answer == *"host answers    $reply" ]] || fail "message $n answered: $answer"
done
grep -q 'module says     "ID Card front"' "$log" || fail "no English title on the front capture"
grep -q 'module says     "ID Card back"' "$log" || fail "no English title on the back capture"
tail -n 12 "$log" | grep -q 'module shows    /$' || fail "the module did not return to its splash"
! grep -q 'demo-partner-token\|demo-csrf-token' "$log" || fail "a partner token was printed"

# The host ends the flow after the front; Vietnamese as the configuration says.
run front --replies true
[ "$(grep -c 'host reads      capture result' "$log")" -eq 1 ] || fail "the host went on after the front"
grep -q 'host ends the partner flow after its last reply (1 capture result messages)' "$log" || fail "the flow did not end"
grep -q 'module says     "Mặt trước giấy tờ tùy thân"' "$log" || fail "no Vietnamese title on the front capture"
echo "partner flow walked through the C API: ${#results[@]} capture result messages"
