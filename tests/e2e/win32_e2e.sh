#!/usr/bin/env bash
# End-to-end tests of M47QV.exe under Wine in a virtual X display. Each case copies the
# run's Wine prefix, starts its own Xvfb and wineserver, runs the test build (which prints
# trace lines through OutputDebugStringA: the display lines, the key windows, the layout's
# client area, the exit steps) and clicks the keys with xdotool at the places the panel
# layout gives for the real client area.
#
#   win32_e2e.sh CASE TRACE_EXE SHIPPED_EXE PROBE_EXE PREFIX_TEMPLATE ARTIFACT_DIR PICTURE_DIR...
#
# CASE: first_start, second_start, edits_saved, arrows, keyboard, serial_and_relay,
# system_file_failure, about, trainer, trainer_lesson, trainer_exercise, trainer_help, trainer_record, keys,
# shipped_build. Screenshots and logs of the case go to ARTIFACT_DIR/CASE.
set -euo pipefail

case_name=$1
trace_exe=$2
shipped_exe=$3
probe_exe=$4
prefix_template=$5
artifacts=$6/$case_name
shift 6
picture_dirs=("$@")

work=$(mktemp -d /tmp/m47qv-e2e.XXXXXX)
xvfb_pid=""
app_pid=""
app_dir=""
trace=""
rm -rf "$artifacts"
mkdir -p "$artifacts"

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$trace" ] && [ -f "$trace" ] && cp "$trace" "$artifacts/" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -n "$trace" ] && [ -f "$trace" ]; then
    echo "--- last trace lines:" >&2
    trace_lines | tail -25 | sed 's/^/  /' >&2
  fi
  exit 1
}
note() { echo "$case_name: $*"; }

# ---- Wine in its own X display -------------------------------------------------------------
[ -d "$prefix_template" ] || fail "no Wine prefix at $prefix_template"
cp -a "$prefix_template" "$work/prefix"
export WINEPREFIX=$work/prefix
export WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
# The server stays 20 s after its last client, so that the starts of one case share it.
WINEDEBUG=-all wineserver -p20 </dev/null >/dev/null 2>&1

probe() { WINEDEBUG=-all wine "$probe_exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }

# ---- The program ---------------------------------------------------------------------------
# start_program DIR EXE: a fresh copy of EXE as DIR/M47QV.exe, started in DIR.
start_program() {
  app_dir=$1
  mkdir -p "$app_dir"
  cp "$2" "$app_dir/M47QV.exe"
  trace=$app_dir/trace.log
  : >"$trace"
  launch_ns=$(date +%s%N)
  (cd "$app_dir" && WINEDEBUG=-all,err+module,+debugstr exec wine M47QV.exe </dev/null >"$app_dir/stdout.log" 2>"$trace") &
  app_pid=$!
}

# The program's trace lines, without Wine's prefix and quoting: "<ms> <what>".
trace_lines() {
  sed -n 's/^.*OutputDebugStringA "m47: \(.*\)"$/\1/p' "$trace" | sed 's/\\\\/\\/g'
}
trace_count() { trace_lines | grep -cE -- "$1" || true; }

# wait_trace REGEX SECONDS [COUNT]
wait_trace() {
  local want=${3:-1}
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ "$(trace_count "$1")" -ge "$want" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$(trace_count "$1")" -ge "$want" ] && return 0
  fail "no trace line /$1/ (wanted $want)"
}

# The display lines drawn so far, one a line (the 16 characters between the bars).
display_lines() { trace_lines | sed -n 's/^[0-9]* text L [0-9-]* [0-9-]* |\(.*\)|$/\1/p'; }
display_count() { display_lines | wc -l; }

# expect_display MARK TEXT [SECONDS]: TEXT is drawn on the display after the first MARK lines.
expect_display() {
  local deadline=$((SECONDS + ${3:-5}))
  while [ "$SECONDS" -le "$deadline" ]; do
    display_lines | tail -n +$(($1 + 1)) | grep -qxF -- "$2" && return 0
    sleep 0.05
  done
  fail "display never showed '$2'; it showed: $(display_lines | tail -n +$(($1 + 1)) | sort -u | sed "s/.*/'&'/" | tr '\n' ' ')"
}

# wait_exit SECONDS: waits for the program to end and sets exit_status.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -le "$deadline" ] || fail "the program did not end within $1 s"
    sleep 0.1
  done
  exit_status=0
  wait "$app_pid" || exit_status=$?
  app_pid=""
}
# expect_exit SECONDS WHAT: the program ends within the time with status 0.
expect_exit() {
  wait_exit "$1"
  [ "$exit_status" -eq 0 ] || fail "$2 ended with status $exit_status"
}

desktop_window() { xdotool search --name "Wine desktop" | head -1; }

# Close the window as a user does (Alt+F4 sends WM_CLOSE).
close_window() {
  xdotool windowfocus "$(desktop_window)" 2>/dev/null || true
  sleep 0.2
  xdotool key --clearmodifiers alt+F4
}

screenshot() { import -window root "$artifacts/$1.png"; }

# ---- The layout, from the real client area -------------------------------------------------
picture() {  # the file of a picture, from the first directory that has it
  local d
  for d in "${picture_dirs[@]}"; do
    [ -f "$d/bitmaps/$1.bmp" ] && { echo "$d/bitmaps/$1.bmp"; return; }
  done
  fail "picture $1 not found in ${picture_dirs[*]}"
}
picture_size() { identify -format '%w %h\n' "$(picture "$1")"; }

# Reads the client area, its screen origin and the font metrics from the trace and computes
# every position of the panel as the program's layout does.
read_layout() {
  local line
  line=$(trace_lines | grep -m1 'first paint begins: client') || fail "no client area in the trace"
  read -r client_w client_h origin_x origin_y menu_h < <(echo "$line" |
    sed 's/.*client \([0-9]*\) \([0-9]*\) at \([0-9-]*\) \([0-9-]*\), caption [0-9]* menu \([0-9]*\).*/\1 \2 \3 \4 \5/')
  line=$(trace_lines | grep -m1 'metrics large') || fail "no font metrics in the trace"
  read -r char_w line_h small_w small_h border_h < <(echo "$line" |
    sed 's/.*large \([0-9]*\) \([0-9]*\) small \([0-9]*\) \([0-9]*\) border \([0-9]*\).*/\1 \2 \3 \4 \5/')
  read -r panel_w panel_h < <(picture_size METER)
  read -r lamp_w lamp_h < <(picture_size RELAY_ON)
  read -r term_w term_h < <(picture_size TERMINAL)
  eval "$(awk -v W="$client_w" -v H="$client_h" -v PW="$panel_w" -v PH="$panel_h" -v CW="$char_w" -v LH="$line_h" \
              -v SW="$small_w" -v SH="$small_h" -v LW="$lamp_w" -v LLH="$lamp_h" -v TW="$term_w" 'BEGIN {
    pl = int(W / 8); pt = int(H / 9)
    printf "panel_left=%d panel_top=%d\n", pl, pt
    x = pl
    for (k = 1; k <= 6; k++) { x = int(x + 0.1 * PW); printf "fkey_x[%d]=%d\n", k, x }
    printf "fkey_y=%d\n", int(pt + 0.6 * PH)
    printf "ok_x=%d ok_y=%d\n", int(pl + 0.74 * PW), int(pt + 0.68 * PH)
    printf "arrow_x=%d arrow_y=%d\n", int(pl + 0.7 * PW), int(pt + 0.2 * PH)
    printf "display_x=%d display_y=%d display_w=%d display_h=%d\n", int(pl + 0.1 * PW), int(pt + 0.35 * PH), 18 * CW, 2 * LH
    printf "relay_x=%d relay_y=%d relay_step=%d\n", pl + PW + int((W - pl - PW) / 4) - LW, pt, LH + int(1.4 * LLH)
    tt = PH + 3 * LH + 70
    printf "terminal_x=%d terminal_y=%d\n", pl + PW - TW, tt
    printf "meter1_x=%d meter2_x=%d meter_y=%d\n", pl, pl + 22 * SW, tt + 2 * SH
  }')"
}

# Client-area centre of a key, or a point inside an arrow's triangle of the cluster.
key_point() {
  case $1 in
    MEASURE) echo $((fkey_x[1] + 20)) $((fkey_y + 32)) ;;
    SETPOINT) echo $((fkey_x[2] + 20)) $((fkey_y + 32)) ;;
    RELAYS) echo $((fkey_x[3] + 20)) $((fkey_y + 32)) ;;
    OUTPUTS) echo $((fkey_x[4] + 20)) $((fkey_y + 32)) ;;
    CALIBRATE) echo $((fkey_x[5] + 20)) $((fkey_y + 32)) ;;
    MENUS) echo $((fkey_x[6] + 20)) $((fkey_y + 32)) ;;
    OK) echo $((ok_x + 40)) $((ok_y + 20)) ;;
    UP) echo $((arrow_x + 61)) $((arrow_y + 20)) ;;
    RIGHT) echo $((arrow_x + 101)) $((arrow_y + 61)) ;;
    DOWN) echo $((arrow_x + 61)) $((arrow_y + 101)) ;;
    LEFT) echo $((arrow_x + 30)) $((arrow_y + 61)) ;;
    *) fail "no key $1" ;;
  esac
}

# press KEY [TEXT]: one click on the key; with TEXT, the display must show it afterwards.
# Clicks are spaced by more than the double-click time.
press() {
  local mark x y
  mark=$(display_count)
  read -r x y < <(key_point "$1")
  xdotool mousemove $((origin_x + x)) $((origin_y + y)) click 1
  [ $# -ge 2 ] && expect_display "$mark" "$2"
  sleep 0.6
}

# ---- Pictures on the screen ----------------------------------------------------------------
# differing_pixels SHOT X Y W H IMAGE [IX IY]: pixels of the screenshot's region that differ
# from IMAGE's region of the same size at (IX, IY).
differing_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$work/a.png"
  convert "$6" -crop "${4}x${5}+${7:-0}+${8:-0}" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}

# masked_on_gray PICTURE MASK OUT: the picture drawn through its mask on the window's gray.
masked_on_gray() {
  local size
  size=$(identify -format '%wx%h' "$(picture "$1")")
  convert -size "$size" xc:'rgb(128,128,128)' "$(picture "$1")" \( "$(picture "$2")" -negate \) -composite "$3"
}

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

check_files_written() {  # the three files beside the executable, and nothing left over
  local d=$1
  [ "$(stat -c %s "$d/M47SETUP.SET")" -eq 568 ] || fail "M47SETUP.SET is not 568 bytes"
  [ -f "$d/M47SYS.SET" ] || fail "M47SYS.SET missing"
  [ "$(stat -c %s "$d/M47FPOS.POS")" -eq 44 ] || fail "M47FPOS.POS is not 44 bytes"
  local length show
  read -r length _ show _ < <(od -A n -t u4 -N 12 "$d/M47FPOS.POS")
  [ "$length" -eq 44 ] || fail "placement length field $length"
  [ "$show" -eq 3 ] || fail "placement show command $show, not maximised (3)"
  local left
  left=$(cd "$d" && ls -A | grep -vxE 'M47QV.exe|M47SETUP.SET|M47SYS.SET|M47FPOS.POS|trace.log|stdout.log' || true)
  [ -z "$left" ] || fail "files left beside the executable: $left"
}

record_int32() { od -A n -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

# ---- The cases -----------------------------------------------------------------------------
case_first_start() {
  local t0 t_paint
  start_program "$work/app" "$trace_exe"
  wait_trace '^[0-9]+ first paint begins' 60
  t_paint=$(( ($(date +%s%N) - launch_ns) / 1000000 ))
  wait_trace '^[0-9]+ first paint ends' 10
  read_layout
  note "launch to first paint: ${t_paint} ms (WinMain to first paint $(trace_lines | sed -n 's/^\([0-9]*\) first paint begins.*/\1/p') ms)"

  # The start-up lines, one second each, then the measurement page at the first panel tick.
  wait_trace '^[0-9]+ panel tick' 5
  wait_trace 'text L .*\|A.*B.*\|' 5
  local first second page
  first=$(display_lines | sed -n 1p)
  second=$(display_lines | sed -n 2p)
  [ "$first" = "  8157  Ver3.3  " ] || fail "first display line '$first'"
  [ "$second" = " Please wait... " ] || fail "second display line '$second'"
  local t1 t2 t3
  t1=$(trace_lines | grep -m1 'text L .*|  8157  Ver3.3  |' | cut -d' ' -f1)
  t2=$(trace_lines | grep -m1 'text L .*| Please wait... |' | cut -d' ' -f1)
  t3=$(trace_lines | grep -m1 'first paint ends' | cut -d' ' -f1)
  [ $((t2 - t1)) -ge 990 ] && [ $((t3 - t2)) -ge 990 ] || fail "start-up lines shown for $((t2 - t1)) and $((t3 - t2)) ms"
  page=$(display_lines | grep -vxF -e "  8157  Ver3.3  " -e " Please wait... " | head -1)
  [ "${#page}" -ge 16 ] || fail "measurement page '$page'"
  note "display: '$first' -> '$second' -> '$page'"
  [ "$(trace_count 'panel tick')" -ge 1 ] || fail "no panel tick"
  local tick
  tick=$(trace_lines | grep -m1 'panel tick' | cut -d' ' -f1)
  [ "$tick" -ge "$t3" ] || fail "a panel tick was handled before the first paint ended"

  # The window is maximised and has the eight key windows where the layout puts them.
  local windows
  windows=$(probe)
  echo "$windows" >"$artifacts/windows.txt"
  [ "$(echo "$windows" | grep -c '^window Velmoran M47QV|Velmoran M47QV|')" -eq 1 ] || fail "not one main window: $windows"
  echo "$windows" | grep -q '^window Velmoran M47QV|.*zoomed=1' || fail "the main window is not maximised"
  local id text x y w h k
  for k in 1 2 3 4 5 6 7 8; do
    case $k in
      [1-6]) id=$((1100 + k)); text=$k; x=${fkey_x[$k]}; y=$fkey_y; w=40; h=64 ;;
      7) id=1112; text="OK Key"; x=$ok_x; y=$ok_y; w=80; h=40 ;;
      8) id=1107; text="Arrows"; x=$arrow_x; y=$arrow_y; w=122; h=122 ;;
    esac
    echo "$windows" | grep -qxF "  child Button|$id|$text|rect=$((origin_x + x)) $((origin_y + y)) $((origin_x + x + w)) $((origin_y + y + h))" ||
      fail "key window $id is not at $x $y ($w x $h)"
  done

  # The screenshot: the panel through its mask, each key's picture, the lamps, the boxes.
  sleep 1
  screenshot first_start
  local shot=$artifacts/first_start.png
  masked_on_gray METER METER_MASK "$work/panel.png"
  local strip=$((arrow_y - panel_top))
  local n
  n=$(differing_pixels "$shot" $((origin_x + panel_left)) $((origin_y + panel_top)) "$panel_w" "$strip" "$work/panel.png")
  [ "$n" = 0 ] || fail "$n pixels of the panel's top differ from METER through METER_MASK"
  for k in 1 2 3 4 5 6; do
    n=$(differing_pixels "$shot" $((origin_x + fkey_x[k])) $((origin_y + fkey_y)) 40 64 "$(picture $((1100 + k)))")
    [ "$n" = 0 ] || fail "key $((1100 + k)): $n pixels differ from its picture"
  done
  n=$(differing_pixels "$shot" $((origin_x + ok_x)) $((origin_y + ok_y)) 80 40 "$(picture 1112)")
  [ "$n" = 0 ] || fail "OK key: $n pixels differ from its picture"
  # The display box reaches into the cluster's left columns; compare the rest of it.
  local covered=$((display_x + display_w - arrow_x))
  [ "$covered" -lt 0 ] && covered=0
  n=$(differing_pixels "$shot" $((origin_x + arrow_x + covered)) $((origin_y + arrow_y)) $((122 - covered)) 122 "$(picture 1107)" "$covered" 0)
  [ "$n" = 0 ] || fail "arrow cluster: $n pixels differ from its picture"
  # The display box: its green at a corner.
  [ "$(pixel "$shot" $((origin_x + display_x + 1)) $((origin_y + display_y + 1)))" = "srgb(177,228,183)" ] || fail "the display box is not green"
  # Each lamp is the lit or the unlit picture through the lamp mask, with its caption.
  masked_on_gray RELAY_ON RELAY_MASK "$work/on.png"
  masked_on_gray RELAY_OFF RELAY_MASK "$work/off.png"
  local r lx ly on off
  for r in 1 2 3 4; do
    lx=$((origin_x + relay_x + char_w))
    ly=$((origin_y + relay_y + (r - 1) * relay_step + line_h))
    on=$(differing_pixels "$shot" "$lx" "$ly" "$lamp_w" "$lamp_h" "$work/on.png")
    off=$(differing_pixels "$shot" "$lx" "$ly" "$lamp_w" "$lamp_h" "$work/off.png")
    [ "$on" = 0 ] || [ "$off" = 0 ] || fail "lamp $r is neither picture ($on / $off pixels differ)"
    trace_lines | grep -qF "text S $relay_x $((relay_y + (r - 1) * relay_step)) |Relay #$r|" || fail "caption of relay $r not drawn"
  done
  # The two output boxes: yellow outline, black inside, caption and current.
  local mx
  for mx in "$meter1_x" "$meter2_x"; do
    [ "$(pixel "$shot" $((origin_x + mx)) $((origin_y + meter_y)))" = "srgb(255,255,0)" ] || fail "box at $mx has no yellow outline"
    [ "$(pixel "$shot" $((origin_x + mx + 2)) $((origin_y + meter_y + 3 * small_h - 3)))" = "srgb(0,0,0)" ] || fail "box at $mx is not black"
  done
  trace_lines | grep -qE "text S $((meter1_x + small_w / 2)) $((meter_y + small_h / 2)) \|Ouput #1\|" || fail "caption of output 1"
  trace_lines | grep -qE "text S $((meter2_x + small_w / 2)) $((meter_y + small_h / 2 + small_h)) \|[ 0-9][0-9]\.[0-9]{3} mA\|" || fail "current of output 2"

  close_window
  expect_exit 20 "the program"
  check_files_written "$work/app"
  # WM_CLOSE runs the exit sequence once; the loop ends with the quit message's 0.
  [ "$(trace_count 'exit sequence from')" -eq 1 ] || fail "exit sequence ran $(trace_count 'exit sequence from') times"
  trace_lines | grep -q 'exit sequence from WM_CLOSE' || fail "the exit did not start from WM_CLOSE"
  trace_lines | grep -q 'message loop ends with 0' || fail "the message loop did not end with 0"
}

case_second_start() {
  start_program "$work/app" "$trace_exe"
  wait_trace 'first paint ends' 60
  local first_pid=$app_pid first_trace=$trace
  probe minimize | grep -q '^window Velmoran M47QV|.*iconic=1' || fail "the first copy could not be minimised"
  # The second copy, from the same executable.
  trace=$work/app/trace2.log
  (cd "$work/app" && WINEDEBUG=-all,err+module,+debugstr exec wine M47QV.exe </dev/null >/dev/null 2>"$trace") &
  app_pid=$!
  expect_exit 30 "the second copy"
  trace_lines | grep -q 'second copy: the first copy' || fail "the second copy did not find the first"
  [ "$(trace_count 'first paint|key [0-9]')" -eq 0 ] || fail "the second copy made a window"
  cp "$trace" "$artifacts/second_copy.log"
  sleep 0.5
  local windows
  windows=$(probe)
  echo "$windows" >"$artifacts/windows.txt"
  [ "$(echo "$windows" | grep -c '^window Velmoran M47QV|')" -eq 1 ] || fail "not exactly one window: $windows"
  echo "$windows" | grep -q '^window Velmoran M47QV|.*zoomed=1 iconic=0' || fail "the first copy was not restored: $windows"
  screenshot second_start
  app_pid=$first_pid
  trace=$first_trace
  read_layout
  close_window
  expect_exit 20 "the first copy"
}

# Starts, waits for the first measurement page, and leaves the program running.
start_to_page() {
  start_program "$1" "$trace_exe"
  wait_trace 'first paint ends' 60
  read_layout
  wait_trace 'panel tick' 5
  wait_trace 'text L .*\|A.*B.*\|' 5
}

case_edits_saved() {
  # A start without edits writes the defaults; the second start edits and closes.
  start_to_page "$work/app"
  close_window
  expect_exit 20 "the first run"
  cp "$work/app/M47SETUP.SET" "$work/defaults.set"
  [ "$(record_int32 "$work/defaults.set" 376)" -eq 0 ] || fail "the default display page is not 0"
  cp "$trace" "$artifacts/first_run.log"

  start_to_page "$work/app"
  # UP outside the menus: the next page at once (and the page number in the record).
  press UP
  wait_trace 'key command 1107, arrow 1108' 3
  # Setpoint 1's signal from "_" to "A", then OK through screens 8, 9 and 10 to Save Changes.
  press SETPOINT "SP1 on signal: _"
  press RIGHT
  press UP "SP1 on signal: A"
  press OK
  press OK
  press OK
  press OK "Save Changes Yes"
  press OK " Saving Changes "
  screenshot edits_saved
  close_window
  expect_exit 20 "the second run"
  check_files_written "$work/app"
  [ "$(record_int32 "$work/app/M47SETUP.SET" 376)" -eq 1 ] || fail "displayPage is $(record_int32 "$work/app/M47SETUP.SET" 376), not 1"
  [ "$(record_int32 "$work/app/M47SETUP.SET" 44)" -eq 1 ] || fail "spSignal[1] is $(record_int32 "$work/app/M47SETUP.SET" 44), not 1 (A)"
  # Nothing else of the record changed: displayPage at 376, spSignal[1] at 44.
  local changed
  changed=$( (cmp -l "$work/defaults.set" "$work/app/M47SETUP.SET" || true) | awk '{ print int(($1 - 1) / 4) * 4 }' | sort -un | tr '\n' ' ')
  [ "$changed" = "44 376 " ] || fail "fields changed at offsets $changed"
}

case_arrows() {
  start_to_page "$work/app"
  # In the main menu UP and DOWN step the title; a function key leaves the menus; in the
  # calibrate menu RIGHT and LEFT step it.
  press MENUS "Menus use arrows"
  press UP "Edit Sensor Cal "
  press DOWN "Menus use arrows"
  press DOWN "End of Menus    "
  press CALIBRATE " Exiting Menus  "
  press CALIBRATE "Calibrate Sensor"
  press RIGHT "Calibrate Analog"
  press RIGHT "Calibrate Meter "
  press LEFT "Calibrate Analog"
  local k
  for k in 1108 1110 1109 1111; do
    trace_lines | grep -q "key command 1107, arrow $k" || fail "no click reached the engine as arrow $k"
  done
  # A fast double click is one key press: the second click is a double-click notification.
  # Under a loaded X server the two clicks sometimes arrive too far apart to pair up, so the
  # pair is tried up to three times; a pair must never count twice.
  local x y mark notes attempt paired=""
  local titles=("Calibrate Meter " "Calibrate Verify" "Calibrate Sensor" "Calibrate Analog")
  local notification="^[0-9]* command $(((5 << 16) | 1107))\$"
  read -r x y < <(key_point RIGHT)
  for attempt in 0 1 2; do
    mark=$(display_count)
    notes=$(trace_count "$notification")
    xdotool mousemove $((origin_x + x)) $((origin_y + y)) click --repeat 2 --delay 120 1
    expect_display "$mark" "${titles[$attempt]}"
    sleep 1.5
    display_lines | tail -n +$((mark + 1)) | grep -qxF "${titles[$((attempt + 1))]}" && fail "a double click counted twice"
    if [ "$(trace_count "$notification")" -gt "$notes" ]; then paired=1; break; fi
    sleep 0.6
  done
  # The second click did arrive, as the double-click notification (5) of the cluster.
  [ -n "$paired" ] || fail "no double-click notification arrived in three double clicks"
  screenshot arrows
  close_window
  expect_exit 20 "the program"
}

case_system_file_failure() {
  # M47SYS.SET cannot be created: a directory of that name is in the way.
  mkdir -p "$work/app/M47SYS.SET"
  start_to_page "$work/app"
  close_window
  wait_trace 'message box \|Unable To Save System Setup\| \|Velmoran M47QV\|' 10
  sleep 1
  local windows
  windows=$(probe)
  echo "$windows" >"$artifacts/windows.txt"
  echo "$windows" | grep -q '^window #32770|Velmoran M47QV|' || fail "no message box window: $windows"
  echo "$windows" | grep -qF '|Unable To Save System Setup|' || fail "the message box lacks its text"
  screenshot message_box
  # The panel goes on while the box is open.
  local ticks
  ticks=$(trace_count 'panel tick')
  sleep 2.2
  [ "$(trace_count 'panel tick')" -ge $((ticks + 2)) ] || fail "no panel ticks while the message box is open"
  # Close the box with its OK button; the exit goes on.
  local rect
  rect=$(echo "$windows" | grep -m1 -F 'child Button|1|' | sed 's/.*rect=//') || fail "no OK button"
  read -r x1 y1 x2 y2 <<<"$rect"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) click 1
  expect_exit 20 "the program, after the message box,"
  [ "$(trace_count 'message box \|')" -eq 1 ] || fail "the message box came $(trace_count 'message box \|') times"
  trace_lines | grep -q 'message box closed' || fail "the box was not closed"
  [ -d "$work/app/M47SYS.SET" ] || fail "M47SYS.SET is no longer the directory"
  [ "$(stat -c %s "$work/app/M47SETUP.SET")" -eq 568 ] || fail "M47SETUP.SET not written"
  [ "$(stat -c %s "$work/app/M47FPOS.POS")" -eq 44 ] || fail "M47FPOS.POS not written after the box"
  local left
  left=$(cd "$work/app" && ls -A | grep -E '\.tmp$|pqzd' || true)
  [ -z "$left" ] || fail "left over: $left"
  cp "$trace" "$artifacts/first_run.log"

  # A close request for every window of the program while the box is open (taskkill sends
  # WM_CLOSE to each): the box closes, the exit sequence is not started again.
  start_to_page "$work/app"
  close_window
  wait_trace 'message box \|Unable To Save System Setup\|' 10
  sleep 0.5
  WINEDEBUG=-all wine taskkill /im M47QV.exe </dev/null >/dev/null 2>&1 || fail "taskkill failed"
  expect_exit 20 "the program, closed during the message box,"
  [ "$(trace_count 'message box \|')" -eq 1 ] || fail "the message box came $(trace_count 'message box \|') times"
  [ "$(trace_count 'exit sequence from')" -eq 1 ] || fail "the exit sequence started $(trace_count 'exit sequence from') times"
}

case_about() {
  start_to_page "$work/app"
  # The menu bar's one command lies just above the client area, at its left.
  xdotool mousemove $((origin_x + 20)) $((origin_y - menu_h / 2)) click 1
  wait_trace 'about box shows version \|1\.00\|' 5
  sleep 0.5
  local windows
  windows=$(probe)
  echo "$windows" >"$artifacts/windows.txt"
  echo "$windows" | grep -q '^window #32770|About M47Demo|' || fail "no About box: $windows"
  echo "$windows" | grep -qF 'child Static|855|1.00|' || fail "the version field does not show 1.00"
  local text
  for text in '   M47QV Demo' 'Version' 'Simulator only' 'No real I/O'; do
    echo "$windows" | grep -qF "|$text|" || fail "the About box lacks '$text'"
  done
  screenshot about
  local ticks
  ticks=$(trace_count 'panel tick')
  sleep 2.2
  [ "$(trace_count 'panel tick')" -ge $((ticks + 2)) ] || fail "the panel stopped while the About box is open"
  # Credits does nothing; OK closes the box.
  local rect
  rect=$(echo "$windows" | grep -m1 -F 'child Button|51|' | sed 's/.*rect=//') || fail "no Credits button"
  read -r x1 y1 x2 y2 <<<"$rect"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) click 1
  sleep 0.7
  probe | grep -q '^window #32770|About M47Demo|' || fail "Credits closed the About box"
  rect=$(echo "$windows" | grep -m1 -F 'child Button|1|' | sed 's/.*rect=//') || fail "no OK button"
  read -r x1 y1 x2 y2 <<<"$rect"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) click 1
  wait_trace 'about box closed by 1' 5
  sleep 0.3
  probe | grep -q '^window #32770' && fail "the About box is still open"
  close_window
  expect_exit 20 "the program"
}

# key NAME [TEXT]: a key of the keyboard, to the Wine desktop that holds the window; with
# TEXT, the display must show it afterwards.
key() {
  local mark
  mark=$(display_count)
  xdotool windowfocus "$(desktop_window)" 2>/dev/null || true
  xdotool key --clearmodifiers "$1"
  [ $# -ge 2 ] && expect_display "$mark" "$2"
  sleep 0.3
}

case_keyboard() {
  start_to_page "$work/app"
  # The keyboard's map: F6 opens the menus, the arrows step, Enter is OK.
  key F6 "Menus use arrows"
  key Down "End of Menus    "
  key Up "Menus use arrows"
  key Return " Exiting Menus  "
  # With the focus in a key window (a click on it), the keys still reach the panel.
  press MENUS "Menus use arrows"
  key Up "Edit Sensor Cal "
  # Ctrl+C copies the display line as text.
  key ctrl+c
  wait_trace 'copied \|Edit Sensor Cal \|' 5
  local copied
  copied=$(probe clipboard)
  [ "$copied" = "|Edit Sensor Cal |" ] || fail "the clipboard holds $copied"
  key F1 " Exiting Menus  "
  close_window
  expect_exit 20 "the program"
}

case_serial_and_relay() {
  # A configuration with serial output on and setpoint 1 "High" on A at 0 driving relay 1:
  # at the first cycle relay 1 lights and the terminal shows four lines, A's with its mark.
  mkdir -p "$work/app"
  python3 "$(dirname "$0")/../support/setup_record.py" "$work/app/M47SETUP.SET" --serial
  start_to_page "$work/app"
  wait_trace 'drawtext S [0-9]+ [0-9]+ \|A>' 5
  local tx=$((terminal_x + 15)) ty=$((terminal_y + 15)) k
  for k in 0 1 2 3; do
    trace_lines | grep -qE "drawtext S $tx $((ty + k * small_h)) \|[AaBb][ >][ 0-9.-]" ||
      fail "terminal line $((k + 1)) is not drawn in the small font at $tx $((ty + k * small_h))"
  done
  sleep 1.2
  screenshot serial_and_relay
  local shot=$artifacts/serial_and_relay.png
  masked_on_gray RELAY_ON RELAY_MASK "$work/on.png"
  masked_on_gray RELAY_OFF RELAY_MASK "$work/off.png"
  local r lx ly want n
  for r in 1 2 3 4; do
    lx=$((origin_x + relay_x + char_w))
    ly=$((origin_y + relay_y + (r - 1) * relay_step + line_h))
    want=$work/off.png
    [ "$r" -eq 1 ] && want=$work/on.png
    n=$(differing_pixels "$shot" "$lx" "$ly" "$lamp_w" "$lamp_h" "$want")
    [ "$n" = 0 ] || fail "lamp $r is not the $( [ "$r" -eq 1 ] && echo lit || echo unlit) picture ($n pixels differ)"
  done
  close_window
  expect_exit 20 "the program"
}

# click_control ID: a click in the middle of the control ID of a window of the program.
click_control() {
  local rect x1 y1 x2 y2
  rect=$(probe | grep -m1 -E "^  child [^|]*\|$1\|" | sed 's/.*rect=//')
  [ -n "$rect" ] || fail "no control $1"
  read -r x1 y1 x2 y2 <<<"$rect"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) click 1
}

# type_field ID TEXT: the edit control ID's text replaced by TEXT, typed.
type_field() {
  click_control "$1"
  sleep 0.2
  xdotool key --clearmodifiers End shift+Home BackSpace
  xdotool type --delay 20 -- "$2"
}

# The Trainer window's trace: its client area on the screen, and its panel's controls.
read_trainer() {
  local line
  line=$(trace_lines | grep 'trainer window client' | tail -1) || fail "no Trainer window in the trace"
  read -r trainer_w trainer_h trainer_x trainer_y < <(echo "$line" |
    sed 's/.*client \([0-9]*\) \([0-9]*\) at \([0-9-]*\) \([0-9-]*\).*/\1 \2 \3 \4/')
}

# trainer_click CHANNEL KIND INDEX: a click in the middle of that control of the panel.
trainer_click() {
  local l t r b
  read -r l t r b < <(trace_lines | sed -n "s/^[0-9]* trainer control $1 $2 $3 \([0-9]*\) \([0-9]*\) \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4/p" | head -1)
  [ -n "$l" ] || fail "no control $1 $2 $3 in the trace"
  xdotool mousemove $((trainer_x + panel_offset + (l + r) / 2)) $((trainer_y + (t + b) / 2)) click 1
}
panel_offset=0

# lamp_differs SHOT R STATE: the pixels of relay lamp R in the screenshot that differ from
# its lit (on) or unlit (off) picture, in the part of it left of the Trainer window's frame
# (trainer_frame_x; at 1280 pixels the window's frame covers the lamps' last columns).
lamp_differs() {
  [ -f "$work/on.png" ] || masked_on_gray RELAY_ON RELAY_MASK "$work/on.png"
  [ -f "$work/off.png" ] || masked_on_gray RELAY_OFF RELAY_MASK "$work/off.png"
  local x=$((origin_x + relay_x + char_w))
  local w=$((trainer_frame_x - x < lamp_w ? trainer_frame_x - x : lamp_w))
  differing_pixels "$1" "$x" $((origin_y + relay_y + ($2 - 1) * relay_step + line_h)) "$w" "$lamp_h" "$work/$3.png"
}

# open_trainer: TRAINER on the main window's menu bar (Alt+T) opens the Trainer window, which
# takes the focus.
open_trainer() {
  key alt+t
  wait_trace 'trainer window open' 5
  sleep 0.5
  read_trainer
}

# close_trainer_and_program: Alt+F4 hides the focused Trainer window; a second one closes
# the main window.
close_trainer_and_program() {
  key alt+F4
  wait_trace 'trainer window closed' 5
  sleep 0.3
  close_window
  expect_exit 20 "the program"
}

case_trainer() {
  # Setpoint 1 a High alarm on A at 100 uS/cm driving relay 1.
  mkdir -p "$work/app"
  python3 "$(dirname "$0")/../support/setup_record.py" "$work/app/M47SETUP.SET" --setpoint 1e-4
  start_to_page "$work/app"
  local main_client
  main_client=$(trace_lines | grep -m1 'first paint begins: client')
  # The trend takes the live cycles from the start, before the window is opened.
  wait_trace 'trainer trend 2 cycles$' 10
  [ "$(trace_count 'trainer window')" -eq 0 ] || fail "the Trainer window opened by itself"
  open_trainer
  echo "$(probe)" >"$artifacts/windows.txt"
  probe | grep -q '^window M47QV Trainer|Trainer|visible=1' || fail "no Trainer window: $(probe)"
  [ "$trainer_w" -eq 420 ] || fail "the Trainer window's client is $trainer_w wide, not the panel's 420"
  # The main window keeps its layout, and its lamps stay in view beside the Trainer window.
  [ "$(trace_count 'first paint begins')" -eq 1 ] || fail "the main window was laid out again"
  trainer_frame_x=$(probe | sed -n 's/^window M47QV Trainer|.* rect=\([0-9-]*\) .*/\1/p')
  [ $((origin_x + relay_x + char_w + lamp_w * 9 / 10)) -le "$trainer_frame_x" ] ||
    fail "the Trainer window at $trainer_frame_x covers the lamps"
  screenshot trainer_open
  # The framebuffer reaches the screen in its colours: the panel's grey, and the yellow of
  # the fault button that is on (red and blue would trade places in a wrong pixel format).
  local shot=$artifacts/trainer_open.png l t
  [ "$(pixel "$shot" $((trainer_x + 3)) $((trainer_y + 3)))" = "srgb(212,208,200)" ] ||
    fail "the Trainer window's corner is $(pixel "$shot" $((trainer_x + 3)) $((trainer_y + 3)))"
  read -r l t < <(trace_lines | sed -n 's/^[0-9]* trainer control A fault 0 \([0-9]*\) \([0-9]*\) .*/\1 \2/p' | head -1)
  [ "$(pixel "$shot" $((trainer_x + l + 3)) $((trainer_y + t + 3)))" = "srgb(255,240,160)" ] ||
    fail "A's 'no fault' button is $(pixel "$shot" $((trainer_x + l + 3)) $((trainer_y + t + 3)))"
  [ "$(lamp_differs "$shot" 1 off)" = 0 ] || fail "relay 1 is lit before the ramp"

  # Tab enters the panel at A's slider; the ramp field takes 6 s, A's value 2000 ohm-cm
  # (500 uS/cm): the ramp passes the setpoint and relay 1 lights in the main window.
  local want
  for want in "A slider" "A value" "A temperature" "A ramp"; do
    key Tab
    wait_trace "trainer focus $want\$" 5
  done
  key 6
  key Return
  key shift+Tab
  key shift+Tab
  wait_trace 'trainer focus A value$' 5
  key 2
  key e
  key 3
  key Return
  wait_trace '^[0-9]+ trainer process A resistivity 2000 ramp 6 ok$' 5
  local deadline=$((SECONDS + 20)) lit=""
  while [ "$SECONDS" -le "$deadline" ]; do
    screenshot trainer_ramp
    [ "$(lamp_differs "$artifacts/trainer_ramp.png" 1 on)" = 0 ] && { lit=1; break; }
    sleep 0.5
  done
  [ -n "$lit" ] || fail "relay 1 did not light after the ramp"
  wait_trace 'text L [0-9-]+ [0-9-]+ \|A(49[89]|50[01])\.' 10
  # A few cycles on, the trend shows the ramp and the relay: the README's picture, taken
  # just after the display was drawn with A's reading (the alarm blinks it).
  sleep 4
  local mark
  mark=$(display_count)
  expect_display "$mark" "$(display_lines | grep -E '^A(49[89]|50[01])\.' | tail -1)" 5
  screenshot trainer
  # A ramp field that is no number is refused with the reason, and changes nothing.
  key Tab
  key Tab
  key 5
  key minus
  key 3
  key Return
  wait_trace "trainer notice A ramp: bad value '5-3' \(seconds, 0\.\.691200\)$" 5
  wait_trace '^[0-9]+ trainer process A resistivity 2000 ramp 6 ok$' 5
  [ "$(trace_count 'trainer process ')" -eq 1 ] || fail "the refused ramp changed the process"

  # B's "open cell" button: B reads zero conductivity on the display.
  trainer_click B fault 1
  wait_trace '^[0-9]+ trainer fault B open ok$' 5
  wait_trace 'text L [0-9-]+ [0-9-]+ \|A.*B0\.00' 10
  # The keyboard's map works from the Trainer window: Ctrl+C copies the display line;
  # Escape leaves the panel, then F6 opens the menus, Down and Enter step them.
  key ctrl+c
  wait_trace 'copied \|A.*B0\.00' 5
  key Escape
  wait_trace 'trainer focus none$' 5
  key F6 "Menus use arrows"
  key Down "End of Menus    "
  key Return " Exiting Menus  "
  [ "$(trace_count 'first paint begins')" -eq 1 ] || fail "the main window was laid out again"
  [ "$(trace_lines | grep -m1 'first paint begins: client')" = "$main_client" ] || fail "the main window's client changed"
  close_trainer_and_program
}

case_trainer_lesson() {
  # A shipped lesson, chosen in the open-file dialog of LESSON > Play lesson...: its name
  # typed into the dialog's file name field, which has the focus.
  mkdir -p "$work/lessons"
  cp "$(dirname "$0")/../../docs/lessons/high-alarm.m47" "$work/lessons/"
  start_to_page "$work/app"
  open_trainer
  key alt+l
  key p
  await_dialog "Play lesson"
  probe >"$artifacts/dialog.txt"
  screenshot dialog
  xdotool type --delay 30 "Z:$(echo "$work/lessons/high-alarm.m47" | tr / '\\')"
  xdotool key --clearmodifiers Return
  wait_trace 'trainer replay .* in ' 10
  local folder unix_folder
  folder=$(trace_lines | sed -n 's/^[0-9]* trainer replay .* in \(.*\)$/\1/p' | head -1)
  case $folder in *'\'m47qv-replay-*) ;; *) fail "the replay's folder is '$folder'" ;; esac
  unix_folder=$(WINEDEBUG=-all winepath -u "$folder" 2>/dev/null | tr -d '\r')
  [ -d "$unix_folder" ] || fail "no replay folder $unix_folder"
  # The replay's instrument runs in that folder, its files named with backslashes.
  read_trainer
  local natural_w=$((trainer_w - 420)) natural_h=$trainer_h
  [ "$natural_w" -gt 400 ] || fail "the Trainer window shows no replay picture ($trainer_w wide)"
  key F
  key F
  wait_trace 'trainer replay speed 4' 5
  # Every caption of the lesson, in its order.
  local caption n=0
  while IFS= read -r caption; do
    n=$((n + 1))
    # Its first characters up to one beyond ASCII (the trace writes those as \x escapes).
    wait_trace "trainer caption \|$(echo "$caption" | LC_ALL=C sed 's/[^ -~].*//' | cut -c1-24 |
      sed 's/[].[*^$()+?{}|\\]/\\&/g')" 60 1
  done < <(sed -n 's/^say "\(.*\)".*/\1/p' "$work/lessons/high-alarm.m47")
  [ "$n" -ge 5 ] || fail "the lesson has $n captions"
  [ "$(trace_count 'trainer caption ')" -eq "$n" ] || fail "$(trace_count 'trainer caption ') captions shown, not $n"
  wait_trace 'trainer lesson ended$' 60
  sleep 0.5
  screenshot trainer_lesson
  # The replay's instrument is in the Trainer window: its panel picture where its layout
  # puts it; the main window's live instrument never showed the lesson's screens.
  local pl=$((natural_w / 8)) pt=$((natural_h / 9)) n_diff
  n_diff=$(differing_pixels "$artifacts/trainer_lesson.png" $((trainer_x + pl + 20)) $((trainer_y + pt + 8)) 200 16 \
           "$(picture METER)" 20 8)
  [ "$n_diff" = 0 ] || fail "the replay's panel picture is not in the Trainer window ($n_diff pixels differ)"
  display_lines | grep -q '^SP1' && fail "the live instrument showed the lesson's setpoint screens"
  # Esc stops the replay: its folder is removed, and the window is the panel's again.
  key Escape
  wait_trace 'trainer replay stopped, folder .* removed$' 5
  [ -d "$unix_folder" ] && fail "the replay's folder $unix_folder is left"
  read_trainer
  [ "$trainer_w" -eq 420 ] || fail "the Trainer window is $trainer_w wide after the replay"
  close_trainer_and_program
  check_files_written "$work/app"
}

# await_dialog TITLE: the open-file dialog of that title is up (within 10 s).
await_dialog() {
  local deadline=$((SECONDS + 10))
  until probe | grep -q "^window #32770|$1|"; do
    [ "$SECONDS" -le "$deadline" ] || fail "no open-file dialog: $(probe)"
    sleep 0.3
  done
}

# start_exercise NAME: LESSON > Start exercise... opens the open-file dialog in the folder of
# the exercises beside the program, where NAME is typed into its file name field.
start_exercise() {
  local mark
  mark=$(trace_count 'trainer exercise .* hint [0-9]+ [0-9]+ stop ')
  key alt+l
  key e
  await_dialog "Start exercise"
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  wait_trace 'trainer exercise .* hint [0-9]+ [0-9]+ stop ' 10 $((mark + 1))
  read_trainer
  read -r exercise_path hint_x hint_y stop_x stop_y < <(trace_lines |
    sed -n 's/^[0-9]* trainer exercise \(.*\) hint \([0-9]*\) \([0-9]*\) stop \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5/p' | tail -1)
}

# The computer key xdotool presses for a panel key of a lesson's press line.
exercise_key() {
  case $1 in
    MEASURE) echo F1 ;; SETPOINT) echo F2 ;; RELAYS) echo F3 ;; OUTPUTS) echo F4 ;; CALIBRATE) echo F5 ;;
    MENUS) echo F6 ;; UP) echo Up ;; RIGHT) echo Right ;; DOWN) echo Down ;; LEFT) echo Left ;; OK) echo Return ;;
    *) fail "no computer key for $1" ;;
  esac
}

case_trainer_exercise() {
  # The live instrument's record (setpoint 1 High at 100 uS/cm on A, relay 1: the nominal
  # water leaves it unlit), to be found byte for byte at the end; the exercises beside the
  # program, as the installer puts them.
  local docs
  docs=$(cd "$(dirname "$0")/../../docs" && pwd)
  mkdir -p "$work/app/exercises"
  cp "$docs/exercises/"* "$work/app/exercises/"
  python3 "$(dirname "$0")/../support/setup_record.py" "$work/app/M47SETUP.SET" --setpoint 1e-4
  cp "$work/app/M47SETUP.SET" "$work/setup-before"
  local results=$work/app/m47qv-exercise-results.csv
  start_to_page "$work/app"
  open_trainer
  local panel_w=$trainer_w live_page
  live_page=$(display_lines | tail -1)
  start_exercise high-alarm.m47
  [ "$(basename "$(echo "$exercise_path" | tr '\\' /)")" = high-alarm.m47 ] || fail "the exercise started is '$exercise_path'"
  [ "$trainer_w" -gt $((panel_w + 400)) ] || fail "the Trainer window shows no exercise picture ($trainer_w wide)"
  local live_mark
  live_mark=$(display_count)
  # One hint by the mouse, on the button the trace names.
  xdotool mousemove $((trainer_x + hint_x)) $((trainer_y + hint_y)) click 1
  wait_trace 'trainer exercise hint SETPOINT opens setpoint 1\.' 5
  # The hint whole, with the task and the goals, in a box; a key closes it and reaches
  # nothing else.
  wait_trace 'trainer help Exercise: high-alarm\.m47$' 5
  sleep 0.3
  screenshot trainer_exercise_box
  key space
  wait_trace 'trainer help closed$' 5
  # The solution's keys, from the Trainer window, each one press of the exercise's key.
  local name n=0
  for name in $(sed -n 's/^press \([A-Z]*\)$/\1/p' "$docs/exercises/high-alarm-solution.m47"); do
    key "$(exercise_key "$name")"
    n=$((n + 1))
    wait_trace '^[0-9]+ trainer exercise key [0-9]+$' 5 "$n"
  done
  [ "$n" -ge 10 ] || fail "the solution has $n presses"
  wait_trace 'trainer exercise goals met 3$' 20
  wait_trace 'trainer exercise ended 3 of 3$' 5
  wait_trace "trainer exercise result .*\\\\m47qv-exercise-results\\.csv\$" 5
  wait_trace 'trainer notice Result saved: .*m47qv-exercise-results\.csv$' 5
  sleep 0.5
  screenshot trainer_exercise_done
  [ "$(trace_count 'trainer exercise key ')" -eq "$n" ] || fail "$(trace_count 'trainer exercise key ') keys pressed, not $n"
  local row
  row=$(tail -1 "$results" | tr -d '\r')
  echo "$row" | grep -qE "^\"high-alarm\.m47\",[0-9T:Z-]+,[0-9]+,3,3,$n,1\$" || fail "the result row is '$row'"
  # The Close button ends it: the window is the live instrument's panel again.
  xdotool mousemove $((trainer_x + stop_x)) $((trainer_y + stop_y)) click 1
  wait_trace 'trainer exercise stopped$' 5
  read_trainer
  [ "$trainer_w" -eq "$panel_w" ] || fail "the Trainer window is $trainer_w wide after the exercise"
  [ "$(grep -c . "$results")" -eq 2 ] || fail "Close added a row: $(cat "$results")"

  # A second try, stopped with Esc at once: its row says no goal was met.
  start_exercise high-alarm.m47
  key Escape
  wait_trace 'trainer exercise stopped$' 5 2
  wait_trace 'trainer exercise result ' 5 2
  row=$(tail -1 "$results" | tr -d '\r')
  echo "$row" | grep -qE '^"high-alarm\.m47",[0-9T:Z-]+,[0-9]+,0,3,0,0$' || fail "the stopped try's row is '$row'"

  # A third try with the setpoint's value left at 0: the relay's goals are met, the
  # setpoint's is not, and Esc stops it with its hint open (the README's picture, cut to the
  # Trainer window). Its row counts the goals met so far.
  start_exercise high-alarm.m47
  xdotool mousemove $((trainer_x + hint_x)) $((trainer_y + hint_y)) click 1
  wait_trace 'trainer exercise hint SETPOINT opens setpoint 1\.' 5 2
  wait_trace 'trainer help Exercise: high-alarm\.m47$' 5 2
  key space
  wait_trace 'trainer help closed$' 5 2
  local keys=0 kept
  kept=$(trace_count 'trainer exercise key ')
  # The solution without its sixth press (UP on the value's first digit).
  for name in $(sed -n 's/^press \([A-Z]*\)$/\1/p' "$docs/exercises/high-alarm-solution.m47" | sed 6d); do
    key "$(exercise_key "$name")"
    keys=$((keys + 1))
    wait_trace '^[0-9]+ trainer exercise key [0-9]+$' 5 $((kept + keys))
  done
  wait_trace 'trainer exercise goals met 2$' 20
  sleep 0.5
  screenshot trainer_exercise_hint
  local wx1 wy1 wx2 wy2
  read -r wx1 wy1 wx2 wy2 < <(probe | sed -n 's/^window M47QV Trainer|.* rect=\([0-9-]*\) \([0-9-]*\) \([0-9-]*\) \([0-9-]*\).*/\1 \2 \3 \4/p')
  convert "$artifacts/trainer_exercise_hint.png" -crop "$((wx2 - wx1))x$((wy2 - wy1))+$wx1+$wy1" +repage \
    "$artifacts/trainer_exercise.png"
  [ "$(trace_count 'trainer exercise ended')" -eq 1 ] || fail "the try with the value left at 0 ended"
  key Escape
  wait_trace 'trainer exercise stopped$' 5 3
  row=$(tail -1 "$results" | tr -d '\r')
  echo "$row" | grep -qE "^\"high-alarm\.m47\",[0-9T:Z-]+,[0-9]+,2,3,$keys,1\$" || fail "the third try's row is '$row'"
  [ "$(grep -c '^exercise,' "$results")" -eq 1 ] || fail "the header is not there once: $(cat "$results")"
  [ "$(grep -c . "$results")" -eq 4 ] || fail "not a header and three rows: $(cat "$results")"
  head -1 "$results" | grep -qx 'exercise,started_utc,seconds,goals_met,goals,keys,hints' ||
    fail "the header is $(head -1 "$results")"

  # The live instrument never saw the exercise's keys: its display stayed on its page, its
  # relay unlit, and its record is the one it started with.
  read_trainer
  local line
  while IFS= read -r line; do
    [ "$line" = "$live_page" ] || echo "$line" | grep -qE '^A.*B' || fail "the live instrument showed '$line'"
  done < <(display_lines | tail -n +$((live_mark + 1)))
  trainer_frame_x=$(probe | sed -n 's/^window M47QV Trainer|.* rect=\([0-9-]*\) .*/\1/p')
  screenshot trainer_exercise_live
  [ "$(lamp_differs "$artifacts/trainer_exercise_live.png" 1 off)" = 0 ] || fail "the live relay 1 is lit"

  # Where the rows cannot be added, a try's Esc says so and leaves what is there as it was:
  # a folder in the file's place, a file larger than the 1 MiB read.
  mv "$results" "$work/results"
  local fixture failures=0
  for fixture in folder large; do
    case $fixture in
      folder) mkdir "$results" ;;
      large) head -c $((1024 * 1024 + 10)) /dev/zero | tr '\0' x >"$results"; cp "$results" "$work/large" ;;
    esac
    start_exercise high-alarm.m47
    key Escape
    failures=$((failures + 1))
    wait_trace "trainer notice The exercise's result was not saved: cannot write .*m47qv-exercise-results\\.csv: " 5 "$failures"
    case $fixture in
      folder) wait_trace 'trainer exercise result not saved: it is not a regular file$' 5; rmdir "$results" ;;
      large)
        wait_trace 'trainer exercise result not saved: it is 1 MiB or larger$' 5
        cmp -s "$results" "$work/large" || fail "the file of more than 1 MiB was changed"
        rm "$results" ;;
    esac
    # Esc dismisses the failure's notice, which stays until then.
    key Escape
  done
  [ "$(trace_count 'trainer exercise result [A-Z]:')" -eq 3 ] || fail "a result was said to be saved where it was not"
  mv "$work/results" "$results"

  # The program closed during a fourth try (its main window sent WM_CLOSE, as by its close
  # box): the exit sequence saves the try's row before the program ends.
  start_exercise high-alarm.m47
  probe close
  expect_exit 20 "the program"
  trace_lines | sed -n '/exit sequence from WM_CLOSE/,$p' | grep -q 'trainer exercise result [A-Z]:' ||
    fail "the fourth try's result was not saved at the exit"
  [ "$(grep -c . "$results")" -eq 5 ] || fail "not a header and four rows: $(cat "$results")"
  cmp -s "$work/setup-before" "$work/app/M47SETUP.SET" || fail "the live instrument's M47SETUP.SET changed"
  local left
  left=$(cd "$work/app" && ls -A | grep -vxE 'M47QV.exe|M47SETUP.SET|M47SYS.SET|M47FPOS.POS|trace.log|stdout.log|exercises|m47qv-exercise-results.csv' || true)
  [ -z "$left" ] || fail "files left beside the executable: $left"
  left=$(find "$WINEPREFIX/drive_c" -name 'm47qv-*' -print)
  [ -z "$left" ] || fail "the exercise left files in the prefix: $left"
}

case_trainer_help() {
  # HELP > This screen in the Trainer window names the screen on the display, on the pages
  # and on two screens opened by keys; the key that closes it reaches nothing else.
  start_to_page "$work/app"
  open_trainer
  key alt+h
  key t
  wait_trace 'trainer help Measurement pages$' 5
  screenshot trainer_help
  key Escape
  wait_trace 'trainer help closed' 5
  key F2 "SP1 on signal: _"
  key alt+h
  key t
  wait_trace 'trainer help Screen 6: Setpoint signal$' 5
  key Return
  wait_trace 'trainer help closed' 5
  [ "$(display_lines | tail -1)" = "SP1 on signal: _" ] || fail "the key that closed the help reached the instrument"
  key Right
  key Up "SP1 on signal: A"
  key Return "SP1=0.000 _ Off "
  key alt+h
  key t
  wait_trace 'trainer help Screen 8: Setpoint value$' 5
  key Escape
  close_trainer_and_program
}

case_trainer_record() {
  start_to_page "$work/app"
  open_trainer
  # LOG > CSV log, then LESSON > Record lesson: both into the files' folder.
  key alt+o
  key c
  wait_trace 'trainer log started ' 5
  key alt+l
  key r
  local panel_h=$trainer_h
  wait_trace 'trainer recording .*\.m47$' 5
  read_trainer
  [ "$trainer_h" -gt $((panel_h + 50)) ] || fail "no strip for the lesson's bar ($trainer_h high)"
  # Two presses from the Trainer window, and a caption typed into the bar.
  key F6 "Menus use arrows"
  key F1 " Exiting Menus  "
  local ax ay
  read -r ax ay < <(trace_lines | sed -n 's/^[0-9]* trainer lesson bar .* add caption \([0-9]*\) \([0-9]*\) stop.*/\1 \2/p' | tail -1)
  xdotool mousemove $((trainer_x + ax)) $((trainer_y + ay)) click 1
  sleep 0.3
  xdotool type --delay 30 "Hello class"
  xdotool key --clearmodifiers Return
  wait_trace 'trainer caption added Hello class$' 5
  sleep 3.5
  screenshot trainer_record
  key alt+l
  key s
  wait_trace 'trainer recorded 2 presses in ' 5
  key alt+o
  key c
  wait_trace 'trainer log stopped ' 5
  local lesson setup log
  lesson=$(ls "$work/app"/lesson-*.m47) || fail "no lesson beside M47SETUP.SET"
  setup=${lesson%.m47}.SET
  [ "$(stat -c %s "$setup")" -eq 568 ] || fail "no 568-byte record beside the lesson"
  grep -q '^# A lesson recorded with M47QV.exe on ' "$lesson" || fail "the lesson has no header: $(head -3 "$lesson")"
  grep -qx 'press MENUS' "$lesson" || fail "the lesson lacks the MENUS press: $(cat "$lesson")"
  grep -qx 'press MEASURE' "$lesson" || fail "the lesson lacks the MEASURE press: $(cat "$lesson")"
  grep -qx 'say "Hello class"' "$lesson" || fail "the lesson lacks the caption: $(cat "$lesson")"
  log=$(ls "$work/app"/m47qv-log-*.csv) || fail "no CSV log beside M47SETUP.SET"
  head -1 "$log" | grep -q '^time,' || fail "the log's header is $(head -1 "$log")"
  [ "$(wc -l <"$log")" -ge 2 ] || fail "the log holds no cycle"
  close_trainer_and_program
}

case_keys() {
  start_to_page "$work/app"
  key alt+k
  wait_trace 'keys box open' 5
  sleep 0.5
  screenshot keys
  # Every line of the box lies whole inside its control.
  local lines
  lines=$(probe text-widths)
  echo "$lines" >"$artifacts/lines.txt"
  local text
  for text in 'Measure Mode' 'the arrow cluster' 'OK/NEXT' 'copies the display line'; do
    echo "$lines" | grep -qF "|$text|" || fail "the Keys box lacks '$text': $lines"
  done
  echo "$lines" | awk '$1 == "line" && $2 >= $3 { print; bad = 1 } END { exit bad }' >"$work/cut.txt" ||
    fail "lines cut at the box's edge: $(cat "$work/cut.txt")"
  xdotool key --clearmodifiers Return
  wait_trace 'keys box closed' 5
  # The focus goes back to the main window as the box goes, later on a loaded machine: an
  # Alt+F4 sent before it arrives reaches no window, so it is sent again until it closes.
  local tries
  for tries in 1 2 3; do
    sleep 0.5
    close_window
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null || break
  done
  expect_exit 20 "the program"
}

case_shipped_build() {
  # The build users get: the same program, silent.
  start_program "$work/app" "$shipped_exe"
  local deadline=$((SECONDS + 60))
  until probe | grep -q '^window Velmoran M47QV|.*zoomed=1'; do
    [ "$SECONDS" -le "$deadline" ] || fail "no maximised window"
    sleep 0.5
  done
  sleep 5
  screenshot M47QV
  grep -q 'OutputDebugString' "$trace" && fail "the shipped build prints trace lines"
  close_window
  expect_exit 20 "the shipped build"
  check_files_written "$work/app"
}

start=$SECONDS
"case_$case_name"
note "passed in $((SECONDS - start)) s"
