#!/usr/bin/env bash
# The README's screenshots of the Linux app, taken as a user sees it: under Xvfb with the
# openbox window manager, the app started from a configuration with serial output on and
# a setpoint that energises relay 1, after a few measurement cycles.
#
#   docs_screenshots.sh M47QV_BINARY OUT_DIR
#
# OUT_DIR/m47qv-linux-1280x800.png    a 1280x800 screen, the window as it opens
# OUT_DIR/m47qv-linux-1920x1080.png   a 1920x1080 screen, the window maximised: the panel
#                                     filling it
# OUT_DIR/m47qv-linux-process.png     the window with the Process panel and the trend, while
#                                     a ramp of channel A's resistivity trips relay 1
set -euo pipefail

app=$(readlink -f "$1")
out=$(readlink -f "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb openbox xdotool xprop xwininfo import; do
  command -v "$tool" >/dev/null || { echo "docs_screenshots: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# The defaults, with serial output on and setpoint 1 (High, 0 on A) driving relay 1.
python3 "$root/tests/support/setup_record.py" "$work/M47SETUP.SET" --serial

# An Xvfb of SCREEN (WxH) with openbox, and the app on $work/M47SETUP.SET with its files in
# $work/app; wid is its window.
start_app() {  # start_app SCREEN
  local n display
  for n in $(seq 121 160); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display SDL_VIDEODRIVER=x11 XDG_CONFIG_HOME=$work/config
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
  mkdir -p "$work/app"
  cp "$app" "$work/app/m47qv"
  cp "$work/M47SETUP.SET" "$work/app/"
  "$work/app/m47qv" --dir "$work/app" >/dev/null 2>&1 &
  app_pid=$!
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
}

shoot() {  # shoot SCREEN OUT_FILE [maximise]
  local wid
  start_app "$1"
  if [ "${3:-}" = maximise ]; then
    # A double click on the title bar, in the middle of the frame's top border.
    local top x y
    top=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //' | cut -d, -f3 | tr -d ' ')
    x=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
    xdotool mousemove $((x + 100)) $((y - top / 2)) click --repeat 2 --delay 100 1
  fi
  xdotool mousemove 0 0
  sleep 8   # the start-up lines and two measurement cycles
  import -window root "$2"
  kill "$app_pid"; wait "$app_pid" || true; app_pid=""
  kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true; wm_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
  rm -rf "$work/app" "$work/config"
}

# The Process panel: setpoint 1 at 5 uS/cm on A drives relay 1, output 1 follows A over
# 0..10 uS/cm; after 20 s of the nominal water, A's resistivity ramps to 50 kohm-cm (20
# uS/cm) over 60 s, crossing the setpoint near its end. The window alone, with its frame.
shoot_process() {  # shoot_process OUT_FILE
  local wid
  python3 "$root/tests/support/setup_record.py" "$work/M47SETUP.SET" --setpoint 5e-6 --output-max 1e-5 --serial
  start_app 1920x1080
  xdotool mousemove 0 0
  sleep 3
  xdotool key F9
  sleep 20
  xdotool key Tab Tab Tab Tab 6 0 Return shift+Tab shift+Tab 5 e 4 Return Escape
  sleep 66
  import -frame -window "$wid" "$1"
  kill "$app_pid"; wait "$app_pid" || true; app_pid=""
  kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true; wm_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
  rm -rf "$work/app" "$work/config"
}

mkdir -p "$out"
shoot 1280x800 "$out/m47qv-linux-1280x800.png"
shoot 1920x1080 "$out/m47qv-linux-1920x1080.png" maximise
shoot_process "$out/m47qv-linux-process.png"
echo "docs_screenshots: $out/m47qv-linux-1280x800.png $out/m47qv-linux-1920x1080.png $out/m47qv-linux-process.png"
