#!/usr/bin/env bash
# End-to-end test of the desktop app under a window manager (openbox, on a 1920x1080 Xvfb
# screen): the window opens at 1x, since 2x and the frame do not fit; it lies within the
# screen with its frame; Ctrl+plus grows it only as far as the screen holds with the frame,
# a key is clicked at that smooth scale; maximised, the picture fills the window; Ctrl+minus
# brings it back to 1x; Ctrl+Q closes it through the exit sequence.
#
#   desktop_wm_e2e.sh M47QV_BINARY
set -euo pipefail

app=$1
. "$(dirname "$0")/desktop_display.sh"

start_display 1920 1080
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
# openbox announces itself before it takes the first windows; a window mapped in between is
# never mapped (and SDL waits for it).
sleep 1
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config

mkdir -p "$work/app"
# A build-tree run: with the build tree's mark beside it the app keeps its files beside itself.
cp "$app" "$work/app/m47qv"
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"
export XDG_DATA_HOME=$work/data
M47QV_TRACE=1 "$work/app/m47qv" >"$work/trace.log" 2>&1 &
app_pid=$!

wait_for() { await_trace -F "$1" "$2" || fail "no trace line '$1'"; }  # wait_for PATTERN SECONDS

# The client area's place on the screen and the frame around it, and the picture in it.
read_window() {
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
  client_x=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
  client_y=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
  IFS=', ' read -r frame_l frame_r frame_t frame_b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r _ view_l view_t view_w view_h _ win_w win_h < <(grep '^view ' "$work/trace.log" | tail -1)
}
# Waits until the last "view" line matches "view PATTERN" (a shell pattern).
wait_view() {
  local deadline=$((SECONDS + 10)) last
  while [ $SECONDS -lt $deadline ]; do
    last=$(grep '^view ' "$work/trace.log" | tail -1 || true)
    [[ $last == "view "$1 ]] && { sleep 0.5; read_window; return 0; }
    sleep 0.1
  done
  fail "the view is not '$1' but '$(grep '^view ' "$work/trace.log" | tail -1)'"
}
within_screen() {  # within_screen WHEN
  [ $((client_x - frame_l)) -ge 0 ] && [ $((client_y - frame_t)) -ge 0 ] &&
    [ $((client_x + win_w + frame_r)) -le $screen_w ] && [ $((client_y + win_h + frame_b)) -le $screen_h ] ||
    fail "$1: the window and its frame ($frame_l $frame_r $frame_t $frame_b) at $client_x,$client_y ${win_w}x${win_h} leave the screen"
}

wait_for "client " 10
read -r _ client_w client_h < <(grep -m1 '^client ' "$work/trace.log")
frame_w=$client_w
frame_h=$((client_h + 19))
wait_view "0 0 $frame_w $frame_h in $frame_w $frame_h"
[ "$frame_t" -gt 0 ] || fail "openbox put no frame around the window"
xdotool windowactivate --sync "$wid"   # the keys go to the focused window
within_screen "at start"
wait_for "first frame" 10
sleep 3

# Ctrl+plus: 2x does not fit with the frame, so as large as the screen holds.
xdotool key ctrl+plus
largest_h=$((screen_h - frame_t - frame_b))
wait_view "* in * $largest_h"
within_screen "after Ctrl+plus"
[ "$view_h" = "$largest_h" ] && [ "$view_w" -gt "$frame_w" ] || fail "Ctrl+plus gave the picture ${view_w}x${view_h}"
before=$(grep -c '^view ' "$work/trace.log")
xdotool key ctrl+plus
sleep 1
[ "$(grep -c '^view ' "$work/trace.log")" = "$before" ] || fail "a second Ctrl+plus changed the size beyond the screen"

# A click on MENUS at this smooth scale opens the menus.
key6_x=$(awk -v l="$((client_w / 8))" 'BEGIN { x = l; for (i = 1; i <= 6; i++) x = int(x + 0.1 * 529); print x + 20 }')
key_y=$(awk -v t="$((client_h / 9))" 'BEGIN { print int(t + 0.6 * 280) + 40 + 19 }')
xdotool mousemove $((client_x + view_l + (2 * key6_x + 1) * view_w / (2 * frame_w))) \
                  $((client_y + view_t + (2 * key_y + 1) * view_h / (2 * frame_h))) click 1
sleep 0.7
grep -q '^key 1106' "$work/trace.log" || fail "the click on MENUS at ${view_w}x${view_h} did not reach it"
grep -q '^display "Menus use arrows"' "$work/trace.log" || fail "MENUS did not open the menus"

# Maximised (a double click on the title bar): the picture fills the window's width or height.
xdotool mousemove $((client_x + 100)) $((client_y - frame_t / 2)) click --repeat 2 --delay 100 1
wait_view "* in $screen_w *"
[ "$view_w" = "$win_w" ] || [ "$view_h" = "$win_h" ] || fail "maximised, the picture ${view_w}x${view_h} does not fill ${win_w}x${win_h}"

# Ctrl+minus from there: 1x, a normal window again.
xdotool key ctrl+minus
wait_view "0 0 $frame_w $frame_h in $frame_w $frame_h"
within_screen "after Ctrl+minus"

xdotool key ctrl+q
wait_for "closed" 10
wait "$app_pid" || fail "the app exited with $?"
app_pid=""
[ "$(stat -c %s "$work/app/M47SETUP.SET")" = 568 ] || fail "M47SETUP.SET is not 568 bytes"
echo "desktop e2e under a window manager: ok"
