#!/usr/bin/env bash
# End-to-end test of the desktop app's Process panel under Xvfb: F9 shows it beside the
# panel's picture and the window grows by its width (the instrument's picture keeps its
# place and scale); Tab reaches the controls one by one; typed numbers ramp channel A's
# resistivity through a High setpoint that drives relay 1; a click on a fault button sets a
# fault on B; Esc gives the keys back to the instrument; FILE's CSV log (Ctrl+L) records
# the cycles meanwhile, relay 1 closing in them; F9 hides the panel and the window shrinks.
#
#   desktop_process_e2e.sh M47QV_BINARY
set -euo pipefail

app=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/desktop_display.sh"

start_display 2560 1200   # room for the panel at 2x
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/app"
cp "$app" "$work/app/m47qv"
# A build-tree run: with the build tree's mark beside it the app keeps its files beside itself.
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"

# Setpoint 1, High at 5 uS/cm on A, drives relay 1; output 1 follows A over 0..10 uS/cm.
python3 "$root/tests/support/setup_record.py" "$work/app/M47SETUP.SET" --setpoint 5e-6 --output-max 1e-5

: >"$work/trace.log"
M47QV_TRACE=1 "$work/app/m47qv" >"$work/trace.log" 2>&1 &
app_pid=$!

wait_for() { await_trace -E "$1" "$2" || fail "no trace line matching '$1'"; }  # wait_for REGEX SECONDS
last_focus() { grep '^focus ' "$work/trace.log" | tail -1 | cut -d' ' -f2-; }
key() { xdotool key "$@"; sleep 0.25; }

wait_for "^client " 10
read -r _ client_w client_h < <(grep -m1 '^client ' "$work/trace.log")
frame_h=$((client_h + 19))
wait_for "^first frame" 10
wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
wait_for '^view 0 0 ' 10
read -r _ _ _ view_w _ _ < <(grep '^view ' "$work/trace.log" | tail -1)
factor=$((view_w / client_w))
[ "$factor" -ge 1 ] || fail "no whole factor in the first view"

# F9: the panel beside the picture, the window wider by the panel at the same factor.
key F9
wait_for "^frame $((client_w + 420)) $frame_h" 5
wait_for "^view 0 0 $(((client_w + 420) * factor)) $((frame_h * factor)) in $(((client_w + 420) * factor)) " 5

# Tab reaches A's slider, value, temperature and ramp fields in order.
for want in "A slider" "A value" "A temperature" "A ramp"; do
  key Tab
  [ "$(last_focus)" = "$want" ] || fail "Tab reached '$(last_focus)', not '$want'"
done
key 6 Return
key shift+Tab shift+Tab
[ "$(last_focus)" = "A value" ] || fail "Shift+Tab reached '$(last_focus)', not 'A value'"
key Ctrl+l
wait_for "^log started .*/m47qv-log-.*\.csv$" 5
log=$(grep '^log started ' "$work/trace.log" | tail -1 | cut -d' ' -f3-)
key 1 e 5 Return
wait_for "^process A resistivity 100000 ramp 6 ok$" 5
# An out-of-range number and a ramp field that is no number are refused with the reason,
# and change nothing (the log below still reads 25 degrees C on A).
key Tab 9 9 9 Return
wait_for "^notice A temperature: bad value '999' \(degrees C, -50\.\.250\)$" 5
key Tab 5 minus 3 Return
wait_for "^notice A ramp: bad value '5-3' \(seconds, 0\.\.691200\)$" 5

# A click on B's "open cell" button (the second fault button of B's block).
read -r _ view_l view_t view_w view_h _ < <(grep '^view ' "$work/trace.log" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
fx=$((client_w + 10 + 100 + 48)); fy=$((19 + 24 + 112 + 84 + 9))
xdotool mousemove $((X + view_l + fx * view_w / (client_w + 420))) $((Y + view_t + fy * view_h / frame_h)) click 1
wait_for "^fault B open$" 5

# Esc: the arrows are the instrument's again (DOWN steps the page at once).
key Escape
[ "$(last_focus)" = "none" ] || fail "Esc left the focus on '$(last_focus)'"
wait_for '^display "A(10\.0|9\.9[0-9])' 15
key Down
wait_for '^display "B' 5

# The log: the cycles since Ctrl+L, relay 1 closed once A is above 5 uS/cm, B's open cell.
sleep 4
key Ctrl+l
wait_for "^log stopped " 5
python3 - "$log" <<'PY' || fail "the CSV log"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
assert len(rows) >= 4, rows
last = rows[-1]
assert abs(float(last["A"]) / 1e-5 - 1) < 0.003, last
assert last["relay1"] == "1", last
assert abs(float(last["out1_mA"]) - min(20.0, 4 + 16 * float(last["A"]) / 1e-5)) < 1e-9, last
assert last["B_fault"] == "open" and last["A_fault"] == "none", last
assert float(last["A_temperature_C"]) == 25.0, last
assert any(r["relay1"] == "0" for r in rows), "relay 1 was never open"
PY

# F9 again: the panel goes and the window is the panel's picture alone.
key F9
wait_for "^frame $client_w $frame_h" 5
wait_for "^view 0 0 $((client_w * factor)) $((frame_h * factor)) in $((client_w * factor)) " 5
key ctrl+q
wait_for "^closed" 10
wait "$app_pid" || fail "the app exited with $?"
app_pid=""
[ "$(stat -c %s "$work/app/M47SETUP.SET")" = 568 ] || fail "M47SETUP.SET is not 568 bytes"
echo "desktop process e2e: ok"
