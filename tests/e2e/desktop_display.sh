# What the desktop app's end-to-end tests share, sourced by them: a work directory, the
# cleanup at exit (the app before its display), fail, and an X display of their own.
#   start_display W H   an Xvfb of W x H on a free display number, DISPLAY set to it
#   await_trace -F|-E PATTERN SECONDS   whether a line of $work/trace.log matches PATTERN
#                       (a fixed string or an extended regular expression) within the time
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  # The app is gone before the display goes, so that no copy of it is left listening.
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app_pid" 2>/dev/null || true
  fi
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/trace.log" ] && sed 's/^/  trace: /' "$work/trace.log" >&2; exit 1; }

start_display() {
  screen_w=$1
  screen_h=$2
  local n
  for n in $(seq 91 120); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

await_trace() {
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    grep -q "$1" -- "$2" "$work/trace.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
