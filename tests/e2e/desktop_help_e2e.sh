#!/usr/bin/env bash
# End-to-end test of the desktop app's ? key under Xvfb: on three screens opened by the
# keys (SETPOINT's first screen, OK to the setpoint's value, a function key to Save
# Changes) and on the measurement pages, ? shows the help of the screen on the display,
# named as the screen table names it, drawn over the picture; a key closes it without
# reaching the instrument.
#
#   desktop_help_e2e.sh M47QV_BINARY
set -euo pipefail

app=$1
. "$(dirname "$0")/desktop_display.sh"

start_display 1600 1000
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/app"
cp "$app" "$work/app/m47qv"
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"

: >"$work/trace.log"
M47QV_TRACE=1 "$work/app/m47qv" >"$work/trace.log" 2>&1 &
app_pid=$!

wait_for() { await_trace -F "$1" "$2" || fail "no trace line '$1'"; }  # wait_for PATTERN SECONDS
key() { xdotool key "$@"; sleep 0.3; }
helps() { grep -c '^help ' "$work/trace.log" || true; }

wait_for "first frame" 10
wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.5

# The measurement pages: ? tells what the keys do there.
key question
wait_for "help Measurement pages" 5
# The box is drawn: its title bar's navy is on the window.
import -window "$wid" "$work/help.png"
navy=$(convert "$work/help.png" -fill white +opaque "#000080" -fill black -opaque "#000080" -format "%[fx:int(w*h*(1-mean))]" info:)
[ "$navy" -gt 2000 ] || fail "the help box is not drawn ($navy navy pixels)"
key Escape

# SETPOINT (F2): screen 6.
key F2
key question
wait_for "help Screen 6: Setpoint signal" 5
# The key that closes the help is not the instrument's: Return closes it and stays on 6.
key Return
key question
[ "$(grep -c '^help Screen 6: Setpoint signal$' "$work/trace.log")" = 2 ] || fail "Return closing the help reached the instrument"
key Escape
# OK (Return): screen 8.
key Return
key question
wait_for "help Screen 8: Setpoint value" 5
key Escape
# HELP > This screen says the same (the window at 1x: a frame point is a window point).
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 60)) $((Y + 8)) click 1
sleep 0.5
xdotool mousemove $((X + 60)) $((Y + 84)) click 1
sleep 0.5
[ "$(grep -c '^help Screen 8: Setpoint value$' "$work/trace.log")" = 2 ] || fail "HELP > This screen did not show screen 8's help"
key Escape
# A function key on an editing screen: Save Changes.
key F2
key question
wait_for "help Screen 1: Save Changes" 5
key Escape
[ "$(helps)" = 6 ] || fail "$(helps) helps shown, not 6"
echo "ok"
