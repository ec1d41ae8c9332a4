#!/usr/bin/env bash
# End-to-end test of the desktop app under Xvfb: the window opens at the largest whole
# factor of the panel's natural size that fits the screen, with the lamps, the output boxes
# and the terminal drawn at rest; clicks and keys drive the menus exactly as the same
# scenario does in m47qv-script; a click on every key reaches it at 1x, 2x and a smooth
# scale between; Ctrl+plus, Ctrl+minus and Ctrl+0 step the size within the screen; a held
# key shows its held picture; a second start leaves one window; Ctrl+C copies the display
# line and says so; HELP > Keys shows the key map; HELP > User guide opens the guide with
# xdg-open, or shows its path without it; Ctrl+Q, FILE > Quit and SIGTERM close it
# through the exit sequence, which writes the three files beside the executable; a
# remembered size is restored where it fits the screen and not where it does not.
#
#   desktop_e2e.sh M47QV_BINARY M47QV_SCRIPT_BINARY
set -euo pipefail

app=$1
runner=$2
. "$(dirname "$0")/desktop_display.sh"

# A display of our own, large enough for the panel at twice its natural size.
start_display 1920 1200
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config
settings=$work/config/m47qv/desktop.cfg

mkdir -p "$work/app"
# A build-tree run: with the build tree's mark beside it the app keeps its files beside itself.
cp "$app" "$work/app/m47qv"
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"
export XDG_DATA_HOME=$work/data

# The app finds no program in PATH but the test's own (the stand-in for xdg-open).
mkdir -p "$work/bin"
start_app() {
  : >"$work/trace.log"
  M47QV_TRACE=1 PATH="$work/bin" "$work/app/m47qv" >"$work/trace.log" 2>&1 &
  app_pid=$!
}

wait_for() { await_trace -F "$1" "$2" || fail "no trace line '$1'"; }  # wait_for PATTERN SECONDS

# Waits for the app to stop by itself and checks the exit sequence's files.
expect_closed() {  # expect_closed HOW
  wait_for "closed" 10
  wait "$app_pid" || fail "the app exited with $? after $1"
  app_pid=""
  [ "$(stat -c %s "$work/app/M47SETUP.SET")" = 568 ] || fail "M47SETUP.SET is not 568 bytes after $1"
  [ -f "$work/app/M47SYS.SET" ] || fail "no M47SYS.SET after $1"
  [ "$(stat -c %s "$work/app/M47FPOS.POS")" = 44 ] || fail "M47FPOS.POS is not 44 bytes after $1"
  rm -f "$work"/app/M47*
}

# ---- where things are --------------------------------------------------------------------

frame_w=0; frame_h=0; client_w=0; client_h=0
view_l=0; view_t=0; view_w=0; view_h=0
origin_x=0; origin_y=0

read_client() {
  wait_for "client " 10
  read -r _ client_w client_h < <(grep -m1 '^client ' "$work/trace.log")
  frame_w=$client_w
  frame_h=$((client_h + 19))   # the menu bar lies above the client area
}

# The picture's place in the window, from the last "view L T W H in WINDOW_W WINDOW_H"
# line, and the window's origin.
read_view() {
  read -r _ view_l view_t view_w view_h _ < <(grep '^view ' "$work/trace.log" | tail -1)
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  origin_x=$X
  origin_y=$Y
  win_w=$WIDTH
  win_h=$HEIGHT
}

# Waits until the last "view" line matches "view PATTERN" (a shell pattern).
wait_view() {
  local deadline=$((SECONDS + 10)) last
  while [ $SECONDS -lt $deadline ]; do
    last=$(grep '^view ' "$work/trace.log" | tail -1 || true)
    # shellcheck disable=SC2053
    [[ $last == "view "$1 ]] && { sleep 0.3; read_view; return 0; }
    sleep 0.1
  done
  fail "the view is not '$1' but '$(grep '^view ' "$work/trace.log" | tail -1)'"
}

# The screen position of the window pixel that shows framebuffer pixel (fx, fy): the one
# whose centre maps back to it, floor((2 f + 1) P / 2 F).
screen_x() { echo $((origin_x + view_l + (2 * $1 + 1) * view_w / (2 * frame_w))); }
screen_y() { echo $((origin_y + view_t + (2 * $1 + 1) * view_h / (2 * frame_h))); }
# The same for a point of the client area, below the menu bar.
client_sx() { screen_x "$1"; }
client_sy() { screen_y $(($1 + 19)); }

# The key positions, from the panel layout of the client size.
layout() {
  panel_left=$((client_w / 8))
  panel_top=$((client_h / 9))
  key_y=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.6 * 280) }')
  arrow_left=$(awk -v l="$panel_left" 'BEGIN { print int(l + 0.7 * 529) }')
  arrow_top=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.2 * 280) }')
  ok_x=$(awk -v l="$panel_left" 'BEGIN { print int(l + 0.74 * 529) }')
  ok_y=$(awk -v t="$panel_top" 'BEGIN { print int(t + 0.68 * 280) }')
  terminal_top=$((280 + 3 * 19 + 70))
  meter_y=$((terminal_top + 2 * 8))
}
key_x() { awk -v l="$panel_left" -v k="$1" 'BEGIN { x = l; for (i = 1; i <= k; i++) x = int(x + 0.1 * 529); print x }'; }

click_frame() {  # click_frame FRAME_X FRAME_Y
  xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" click 1
  sleep 0.7   # keep clicks apart: two within the double-click time count as one
}
# Clicks a key and waits until the app has taken the click (a key's command may pause the
# app, and clicks taken together after a pause would count as a double click).
click_key() {  # click_key CLIENT_X CLIENT_Y
  local before deadline=$((SECONDS + 5))
  before=$(grep -c '^key ' "$work/trace.log" || true)
  click "$1" "$2"
  while [ "$(grep -c '^key ' "$work/trace.log" || true)" = "$before" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  sleep 0.3
}
click() { click_frame "$1" $(($2 + 19)); }  # click CLIENT_X CLIENT_Y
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

pixel() {  # pixel SCREENSHOT SCREEN_X SCREEN_Y
  convert "$1" -format "%[pixel:p{$2,$3}]" info:
}
is_colour() {  # is_colour PIXEL R,G,B HEX
  case $1 in *"$2"*|"$3"*) return 0 ;; esac
  return 1
}

# Every key, clicked near an edge of its picture, reaches that key.
click_every_key() {  # click_every_key WHERE
  local before expected got k
  before=$(wc -l <"$work/trace.log")
  for k in 1 2 3 4 5 6; do click_key $(( $(key_x "$k") + 3 )) $((key_y + 60)); done
  click_key $((ok_x + 77)) $((ok_y + 2))
  click_key $((arrow_left + 61)) $((arrow_top + 8))     # up
  click_key $((arrow_left + 114)) $((arrow_top + 61))   # right
  click_key $((arrow_left + 61)) $((arrow_top + 114))   # down
  click_key $((arrow_left + 8)) $((arrow_top + 61))     # left
  expected="1101 1102 1103 1104 1105 1106 1112 1108 1109 1110 1111"
  got=$(tail -n +$((before + 1)) "$work/trace.log" | grep '^key ' | cut -d' ' -f2 | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || fail "clicks on the keys at $1 reached '$got', not '$expected'"
}

# ---- the first start: 2x, the scenario, every scale ----------------------------------------

start_app
read_client
layout
[ "$frame_w" -gt 0 ] && [ "$frame_h" -gt 0 ] || fail "no client size"
# 2x is the largest whole factor of the natural size that fits the screen.
[ $((3 * frame_w)) -gt $screen_w ] || [ $((3 * frame_h)) -gt $screen_h ] || fail "the screen holds 3x; the test expects 2x"
wait_view "0 0 $((2 * frame_w)) $((2 * frame_h)) in *"
[ "$win_w" = $((2 * frame_w)) ] && [ "$win_h" = $((2 * frame_h)) ] || fail "the window is ${win_w}x${win_h}, not 2x"

# At rest before the first cycle: the output box's outline and the terminal's black screen.
wait_for "first frame" 10
sleep 0.3
import -window root "$work/rest.png"
grep -q '^display "A' "$work/trace.log" && fail "the first cycle came before the picture at rest was taken"
box=$(pixel "$work/rest.png" "$(client_sx "$panel_left")" "$(client_sy "$meter_y")")
is_colour "$box" "255,255,0" "#FFFF00" || fail "no output box at rest (pixel $box)"
screen=$(pixel "$work/rest.png" "$(client_sx $((panel_left + 529 - 128 + 30)))" "$(client_sy $((terminal_top + 30)))")
is_colour "$screen" "0,0,0" "#000000" || fail "no terminal at rest (pixel $screen)"

# The start-up lines, then the measurement page at the first tick.
sleep 3.2
import -window root "$work/start.png"
green=$(pixel "$work/start.png" "$(client_sx $((panel_left + 60)))" "$(client_sy $((panel_top + 100)))")
is_colour "$green" "177,228,183" "#B1E4B7" || fail "the display box is not at its place (pixel $green)"

# A cycle at rest sends the few rectangles that changed, not the box around all it drew.
deadline=$((SECONDS + 10))
while [ "$(grep -c '^display ' "$work/trace.log")" -lt 2 ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
sleep 0.3
sent=$(awk '/^display / { n++ } n >= 2 && /^sent / { print; exit }' "$work/trace.log")
read -r _ rects _ pixels _ < <(echo "$sent")
[ -n "$sent" ] && [ "$rects" -ge 1 ] && [ "$pixels" -lt $((4 * 514 * 310 / 20)) ] ||
  fail "a cycle at rest sent '$sent' (at 2x the box around its drawing is $((4 * 514 * 310)) pixels)"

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

click_every_key "2x"

# Ctrl+minus: 1x, and every key still reached.
xdotool key ctrl+minus
wait_view "0 0 $frame_w $frame_h in *"
click_every_key "1x"
xdotool key ctrl+minus
sleep 0.5
read_view
[ "$win_w" = "$frame_w" ] || fail "Ctrl+minus went below the natural size (${win_w}x${win_h})"

# A size between whole factors: the picture scaled smoothly to fit, every key reached.
xdotool windowsize "$wid" 1250 830
wait_view "* in 1250 830"
[ "$view_w" -gt "$frame_w" ] && [ "$view_w" -lt $((2 * frame_w)) ] || fail "no smooth scale in a 1250x830 window: view $view_w x $view_h"
click_every_key "${view_w}x${view_h} in a 1250x830 window"

# Ctrl+plus: the next whole factor, then as large as the screen allows, then no further.
xdotool key ctrl+plus
wait_view "0 0 $((2 * frame_w)) $((2 * frame_h)) in *"
xdotool key ctrl+plus
sleep 0.8
read_view
[ "$win_h" = "$screen_h" ] && [ "$win_w" -le "$screen_w" ] || fail "the second Ctrl+plus gave ${win_w}x${win_h}, not the screen's height"
[ "$view_w" -gt $((2 * frame_w)) ] || fail "the second Ctrl+plus did not grow the picture ($view_w)"
before=$(grep -c '^view ' "$work/trace.log")
xdotool key ctrl+plus
sleep 0.8
[ "$(grep -c '^view ' "$work/trace.log")" = "$before" ] || fail "Ctrl+plus went beyond the screen"
# Ctrl+0: back to the size it opened at.
xdotool key ctrl+0
wait_view "0 0 $((2 * frame_w)) $((2 * frame_h)) in *"

# Keyboard: F6 opens the Menus list, Ctrl+C copies the line and says so.
sleep 3
xdotool key F6
sleep 0.5
grep '^display ' "$work/trace.log" | tail -1 | grep -q '^display "Menus use arrows"' || fail "F6 did not open the Menus list"
xdotool key ctrl+c
sleep 0.3
copied=$(xclip -selection clipboard -o 2>/dev/null || true)
[ "$copied" = "Menus use arrows" ] || fail "Ctrl+C copied '$copied'"
grep -q '^notice Copied' "$work/trace.log" || fail "Ctrl+C did not say Copied"
import -window root "$work/copied.png"
notice_left=$(( (frame_w - 6 * 7 - 16) / 2 ))   # "Copied" in the bar's font, centred
notice=$(pixel "$work/copied.png" "$(screen_x $((notice_left + 3)))" "$(screen_y 38)")
is_colour "$notice" "255,255,0" "#FFFF00" || fail "no Copied notice on the screen (pixel $notice)"
xdotool key Return
sleep 0.5

# A held key shows its held picture; the rest picture comes back on release.
kx=$(key_x 2)
# At 2x the key's 40 x 64 pixels are 80 x 128 from the window pixel of its corner.
crop="80x128+$((origin_x + view_l + 2 * kx))+$((origin_y + view_t + 2 * (key_y + 19)))"
import -window root -crop "$crop" "$work/rest.png"
xdotool mousemove "$(client_sx 300)" "$(screen_y 5)"
xdotool mousemove "$(client_sx $((kx + 20)))" "$(client_sy $((key_y + 40)))" mousedown 1
sleep 0.4
import -window root -crop "$crop" "$work/held.png"
xdotool mousemove "$(client_sx 5)" "$(client_sy 5)" mouseup 1   # released outside: no command
sleep 0.4
import -window root -crop "$crop" "$work/after.png"
held_diff=$(compare -metric AE "$work/rest.png" "$work/held.png" null: 2>&1 || true)
after_diff=$(compare -metric AE "$work/rest.png" "$work/after.png" null: 2>&1 || true)
[ "${held_diff%% *}" != "0" ] || fail "the held key looks like the key at rest"
[ "${after_diff%% *}" = "0" ] || fail "the key did not come back to rest ($after_diff pixels differ)"

# HELP > Keys shows the key map; F12 hides it.
click_frame 60 8     # HELP
click_frame 60 30    # its first item, Keys
grep -q '^hints on' "$work/trace.log" || fail "HELP > Keys did not show the key map"
xdotool key F12
sleep 0.3
grep -q '^hints off' "$work/trace.log" || fail "F12 did not hide the key map"

# HELP > User guide opens the guide in HTML of the build tree (docs/guide.html of the source
# tree the mark names) with xdg-open, its path one argument, and says it opens the browser;
# without xdg-open the notice shows the path and why it was not opened.
guide="$(sed -n 's/^source=//p' "$work/app/m47qv.build-tree")/docs/guide.html"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"$0.args"\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
click_frame 60 8     # HELP
click_frame 60 48    # its second item, User guide
wait_for "guide opened $guide" 5
wait_for "notice User guide: opening it in the browser" 5
for _ in $(seq 50); do [ -s "$work/bin/xdg-open.args" ] && break; sleep 0.1; done
[ "$(cat "$work/bin/xdg-open.args" 2>&1)" = "$guide" ] || fail "xdg-open got '$(cat "$work/bin/xdg-open.args" 2>&1)', not $guide"
# FILE > Open files folder hands the folder of the instrument's files to xdg-open; FILE >
# Stop recording, greyed out while nothing records, does nothing.
rm -f "$work/bin/xdg-open.args"
click_frame 20 8     # FILE
click_frame 20 138   # its seventh item, Open files folder
wait_for "folder opened $work/app" 5
for _ in $(seq 50); do [ -s "$work/bin/xdg-open.args" ] && break; sleep 0.1; done
[ "$(cat "$work/bin/xdg-open.args" 2>&1)" = "$work/app" ] || fail "xdg-open got '$(cat "$work/bin/xdg-open.args" 2>&1)' for the files folder"
# FILE > Save trend as CSV and as PNG: new files beside the instrument's, the notice says where.
click_frame 20 8
click_frame 20 156   # its eighth item, Save trend as CSV
wait_for "trend saved $work/app/m47qv-trend-" 5
csv=$(grep -o "trend saved .*\.csv" "$work/trace.log" | tail -1 | cut -d' ' -f3)
[ "$(head -c 5 "$csv")" = "time," ] || fail "the trend's CSV has no header: $(head -c 40 "$csv")"
click_frame 20 8
click_frame 20 174   # its ninth item, Save trend as PNG
for _ in $(seq 50); do grep -q "trend saved .*\.png" "$work/trace.log" && break; sleep 0.1; done
png=$(grep -o "trend saved .*\.png" "$work/trace.log" | tail -1 | cut -d' ' -f3)
[ -n "$png" ] && [ "$(head -c 4 "$png" | tail -c 3)" = "PNG" ] || fail "the trend's PNG was not written: '$png'"
click_frame 20 8
click_frame 20 192   # its tenth item, Show settings: the record by name, scrolled, closed
wait_for "settings shown " 5
[ "$(grep -o 'settings shown [0-9]* lines' "$work/trace.log" | tail -1 | cut -d' ' -f3)" -gt 90 ] || fail "the settings view holds too few lines"
sleep 0.3
[ -n "${M47_E2E_SHOTS:-}" ] && import -window root "$M47_E2E_SHOTS/settings.png"
xdotool key End
sleep 0.5
grep -Eq "^settings at line [1-9][0-9]+$" "$work/trace.log" || fail "End did not scroll the settings"
xdotool key Escape
wait_for " closed" 5
click_frame 20 8
click_frame 20 84    # its fourth item, Stop recording
sleep 0.3
grep -q '^recorded ' "$work/trace.log" && fail "Stop recording acted with nothing recording"
rm "$work/bin/xdg-open"
click_frame 60 8
click_frame 60 48
wait_for "notice User guide: $guide (no xdg-open to start a browser)" 5

# A second start leaves one window and exits 0.
timeout 10 "$work/app/m47qv" >/dev/null 2>&1 || fail "the second start exited $?"
[ "$(xdotool search --name 'Velmoran M47QV' | wc -l)" = 1 ] || fail "more than one window"

# Ctrl+Q closes it through the exit sequence.
xdotool key ctrl+q
expect_closed "Ctrl+Q"
[ ! -f "$settings" ] || fail "the size it opened at was remembered: $(cat "$settings")"

# ---- a remembered size ------------------------------------------------------------------------

# One that no longer fits the screen is not restored: the window opens at 2x.
mkdir -p "$(dirname "$settings")"
echo "size=4000x3000" >"$settings"
start_app
read_client
wait_view "0 0 $((2 * frame_w)) $((2 * frame_h)) in *"
wait_for "first frame" 10
sleep 2.5
kill -TERM "$app_pid"
expect_closed "SIGTERM"

# One that fits is restored; FILE > Quit closes it and it is remembered again.
echo "size=1000x700" >"$settings"
start_app
read_client
wait_view "* in 1000 700"
[ "$win_w" = 1000 ] && [ "$win_h" = 700 ] || fail "the remembered 1000x700 opened as ${win_w}x${win_h}"
wait_for "first frame" 10
sleep 2.5
click_frame 20 8     # FILE
click_frame 20 210   # Quit, the eleventh item
expect_closed "FILE > Quit"
[ "$(cat "$settings")" = "size=1000x700" ] || fail "the size was not remembered: $(cat "$settings" 2>&1)"
echo "desktop e2e: ok"
