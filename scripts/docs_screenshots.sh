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
# OUT_DIR/m47qv-linux-process.png     the window with the Process panel and the trend during a
#                                     fault demo: a ramp trips relay 1, then sensor faults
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
start_app() {  # start_app SCREEN [LESSON]: with a lesson, played at 4x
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
  if [ -n "${2:-}" ]; then
    "$work/app/m47qv" --dir "$work/app" --play "$2" --speed 4 >/dev/null 2>&1 &
  else
    "$work/app/m47qv" --dir "$work/app" >/dev/null 2>&1 &
  fi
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

# The Process panel and the trend during a fault demo, played as a lesson (so the same
# picture every time): setpoint 1 at 5 uS/cm on A drives relay 1, output 1 follows A over
# 0..10 uS/cm; A's conductivity ramps through the setpoint to 20 uS/cm, then A's cell opens
# for a while and B's sensor fails; the trend keeps its axes, the faults drawn as bands.
# The window alone, with its frame, F9 showing the lesson's instrument.
shoot_process() {  # shoot_process OUT_FILE
  local wid
  python3 "$root/tests/support/setup_record.py" "$work/M47SETUP.SET" --setpoint 5e-6 --output-max 1e-5 --serial
  mkdir -p "$work/lesson"
  cp "$work/M47SETUP.SET" "$work/lesson/fault-demo.SET"
  cat >"$work/lesson/fault-demo.m47" <<'LESSON'
say "A's conductivity ramps through the setpoint at 5 uS/cm: relay 1 closes."
process A conductivity 2e-5 ramp 120
tick 150
say "A's cell opens: the display reads its limit, the trend marks the fault at the axis."
fault A open
tick 60
fault A none
say "B's temperature sensor fails; A measures on."
fault B temperature
tick 60
LESSON
  start_app 1920x1080 "$work/lesson/fault-demo.m47"
  xdotool mousemove 0 0
  sleep 2
  xdotool key F9
  sleep 62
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
