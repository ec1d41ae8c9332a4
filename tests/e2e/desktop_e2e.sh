#!/usr/bin/env bash
# End-to-end test of the desktop app under Xvfb: the window appears with the panel, clicks
# and keys drive the menus exactly as the same scenario does in m47qv-script, a held key
# shows its held picture, a second start leaves one window, Ctrl+C copies the display
# line, and closing writes the three files beside the executable.
#
#   desktop_e2e.sh M47QV_BINARY M47QV_SCRIPT_BINARY
set -euo pipefail

app=$1
runner=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/trace.log" ] && sed 's/^/  trace: /' "$work/trace.log" >&2; exit 1; }

# A display of our own.
for n in $(seq 91 120); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config

mkdir -p "$work/app"
cp "$app" "$work/app/m47qv"
M47QV_TRACE=1 "$work/app/m47qv" >"$work/trace.log" 2>&1 &
app_pid=$!

wait_for() {  # wait_for PATTERN SECONDS
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    grep -qF -- "$1" "$work/trace.log" && return 0
    sleep 0.1
  done
  fail "no trace line '$1'"
}

wait_for "client " 10
read -r _ client_w client_h < <(grep -m1 '^client ' "$work/trace.log")
wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
origin_x=$X
origin_y=$((Y + 19))   # the menu bar lies above the client area

# The key positions, from the panel layout of the client size.
panel_left=$((client_w / 8))
panel_top=$((client_h / 9))
key_x() { awk -v l="$panel_left" -v k="$1" 'BEGIN { x = l; for (i = 1; i <= k; i++) x = int(x + 0.1 * 529); print x }'; }
key_y=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.6 * 280) }')
arrow_left=$(awk -v l="$panel_left" 'BEGIN { print int(l + 0.7 * 529) }')
arrow_top=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.2 * 280) }')
ok_x=$(awk -v l="$panel_left" 'BEGIN { print int(l + 0.74 * 529) }')
ok_y=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.68 * 280) }')

click() {  # click CLIENT_X CLIENT_Y
  xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1
  sleep 0.7   # keep clicks apart: two within the double-click time count as one
}
click_function_key() { click $(( $(key_x "$1") + 20 )) $((key_y + 40)); }
click_arrow() {
  case $1 in
    UP) click $((arrow_left + 61)) $((arrow_top + 20)) ;;
    RIGHT) click $((arrow_left + 101)) $((arrow_top + 61)) ;;
    DOWN) click $((arrow_left + 61)) $((arrow_top + 101)) ;;
    LEFT) click $((arrow_left + 40)) $((arrow_top + 61)) ;;
  esac
}
click_ok() { click $((ok_x + 40)) $((ok_y + 20)); }

# The start-up lines, then the measurement page at the first tick.
sleep 3.5
import -window root "$work/start.png"
green=$(convert "$work/start.png" -format "%[pixel:p{$((origin_x + panel_left + 60)),$((origin_y + panel_top + 100))}]" info:)
case $green in
  *177,228,183*|"#B1E4B7"*) ;;
  *) fail "the display box is not at its place (pixel $green)" ;;
esac

# The same scenario, clicked and scripted, gives the same display lines.
: >"$work/expected.m47"
scenario() { echo "$1" >>"$work/expected.m47"; echo show >>"$work/expected.m47"; }
clicked_lines=()
do_step() {
  local before line
  before=$(wc -l <"$work/trace.log")
  case $1 in
    MENUS) click_function_key 6 ;;
    CALIBRATE) click_function_key 5 ;;
    OK) click_ok ;;
    *) click_arrow "$1" ;;
  esac
  # The line the key left: the first one traced after the click, since a panel tick during
  # the pause may already have replaced it (leaving the menus shows the page at the next
  # tick); the last line before the click when the key did not change the display.
  line=$(tail -n +$((before + 1)) "$work/trace.log" | grep -m1 '^display ' || true)
  [ -n "$line" ] || line=$(grep '^display ' "$work/trace.log" | tail -1)
  clicked_lines+=("$line")
  scenario "press $1"
}
for step in MENUS UP UP DOWN LEFT RIGHT DOWN OK CALIBRATE RIGHT LEFT LEFT MENUS; do do_step "$step"; done
mapfile -t scripted < <("$runner" --dir "$work" "$work/expected.m47" | sed 's/ cursor=.*//')
for i in "${!scripted[@]}"; do
  [ "${scripted[$i]}" = "${clicked_lines[$i]}" ] || fail "step $((i + 1)): clicked '${clicked_lines[$i]}', scripted '${scripted[$i]}'"
done
rm -f "$work"/M47*

# Keyboard: F6 opens the Menus list, Ctrl+C copies the line.
sleep 3
xdotool key F6
sleep 0.5
grep -q '^display "Menus use arrows"' <(tail -1 "$work/trace.log") || fail "F6 did not open the Menus list"
xdotool key ctrl+c
sleep 0.3
copied=$(xclip -selection clipboard -o 2>/dev/null || true)
[ "$copied" = "Menus use arrows" ] || fail "Ctrl+C copied '$copied'"
xdotool key Return
sleep 0.5

# A held key shows its held picture; the rest picture comes back on release.
kx=$(( $(key_x 2) + 20 )); ky=$((key_y + 40))
import -window root -crop 40x64+$((origin_x + $(key_x 2)))+$((origin_y + key_y)) "$work/rest.png"
xdotool mousemove $((origin_x + 300)) $((origin_y + 5))
xdotool mousemove $((origin_x + kx)) $((origin_y + ky)) mousedown 1
sleep 0.4
import -window root -crop 40x64+$((origin_x + $(key_x 2)))+$((origin_y + key_y)) "$work/held.png"
xdotool mousemove $((origin_x + 5)) $((origin_y + 5)) mouseup 1   # released outside: no command
sleep 0.4
import -window root -crop 40x64+$((origin_x + $(key_x 2)))+$((origin_y + key_y)) "$work/after.png"
held_diff=$(compare -metric AE "$work/rest.png" "$work/held.png" null: 2>&1 || true)
after_diff=$(compare -metric AE "$work/rest.png" "$work/after.png" null: 2>&1 || true)
[ "${held_diff%% *}" != "0" ] || fail "the held key looks like the key at rest"
[ "${after_diff%% *}" = "0" ] || fail "the key did not come back to rest ($after_diff pixels differ)"

# A second start leaves one window and exits 0.
timeout 10 "$work/app/m47qv" >/dev/null 2>&1 || fail "the second start exited $?"
[ "$(xdotool search --name 'Velmoran M47QV' | wc -l)" = 1 ] || fail "more than one window"

# Closing writes the three files beside the executable.
kill -TERM "$app_pid"
wait_for "closed" 10
wait "$app_pid" || fail "the app exited with $?"
app_pid=""
[ "$(stat -c %s "$work/app/M47SETUP.SET")" = 568 ] || fail "M47SETUP.SET is not 568 bytes"
[ -f "$work/app/M47SYS.SET" ] || fail "no M47SYS.SET"
[ "$(stat -c %s "$work/app/M47FPOS.POS")" = 44 ] || fail "M47FPOS.POS is not 44 bytes"
echo "desktop e2e: ok"
