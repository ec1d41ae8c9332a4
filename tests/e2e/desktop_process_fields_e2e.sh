#!/usr/bin/env bash
# End-to-end test of the Process panel's number fields in the desktop app under Xvfb, the
# keys as SDL gives them: Tab selects a field's whole value; End, Backspace, Home and
# Ctrl+A edit it; the unit button puts A's value in uS/cm, and a number typed there asks
# for a conductivity, or is refused in uS/cm's words; every applied change is recorded as
# its script line. Then, during a lesson's replay, the panel shown with F9 takes no keys.
#
#   desktop_process_fields_e2e.sh M47QV_BINARY
set -euo pipefail

app=$1
. "$(dirname "$0")/desktop_display.sh"

start_display 1920 1080
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/app" "$work/lessons"
cp "$app" "$work/app/m47qv"
# A build-tree run: with the build tree's mark beside it the app keeps its files beside itself.
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"

wait_for() { await_trace -E "$1" "$2" || fail "no trace line matching '$1'"; }  # wait_for REGEX SECONDS
last_focus() { grep '^focus ' "$work/trace.log" | tail -1 | cut -d' ' -f2-; }
key() { xdotool key "$@"; sleep 0.25; }
start_app() {  # start_app ARGS...
  : >"$work/trace.log"
  (cd "$work/lessons" && M47QV_TRACE=1 exec "$work/app/m47qv" "$@") >"$work/trace.log" 2>&1 &
  app_pid=$!
  wait_for "^first frame" 20
  local wid
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
wait_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }; sleep 0.1; done
  fail "the app did not end"
}

lesson=$work/lessons/fields.m47
start_app --record "$lesson"
wait_for "^recording " 5
key F9
wait_for "^frame " 5

# Tab into A's value selects the whole 1.818e+07: End, Backspace and a 5 make it 1.818e+05.
key Tab Tab
[ "$(last_focus)" = "A value" ] || fail "Tab reached '$(last_focus)', not 'A value'"
key End BackSpace 5 Return
wait_for "^process A resistivity 181800 ramp 0 ok$" 5
# Home then Ctrl+A: what is typed replaces the whole text again.
key Home ctrl+a 2 e 5 Return
wait_for "^process A resistivity 200000 ramp 0 ok$" 5

# The unit button, after the ramp field: A's value in uS/cm from now on.
key Tab Tab Tab
[ "$(last_focus)" = "A unit" ] || fail "Tab reached '$(last_focus)', not 'A unit'"
key space
key shift+Tab shift+Tab shift+Tab
[ "$(last_focus)" = "A value" ] || fail "Shift+Tab reached '$(last_focus)', not 'A value'"
key 2 0 Return
wait_for "^process A conductivity 2e-05 ramp 0 ok$" 5
key 0 Return
wait_for "^notice A conductivity: bad value '0' \(µS/cm, 0\.0001\.\.1e8\)$" 5
# Escape leaves the field and gives the keys back.
key Escape
[ "$(last_focus)" = "none" ] || fail "Esc left the focus on '$(last_focus)'"
key ctrl+q
wait_exit
for line in "process A resistivity 181800" "process A resistivity 2e+05" "process A conductivity 2e-05"; do
  grep -qx "$line" "$lesson" || { sed 's/^/  lesson: /' "$lesson" >&2; fail "the lesson has no line '$line'"; }
done
[ "$(grep -c '^process ' "$lesson")" = 3 ] || fail "the refused number was recorded"

# A replay: the panel shows the lesson's instrument and takes no keys (Tab, digits, Enter
# are the replay's or nobody's); Esc ends the replay and, with --play, the app.
printf 'process A preset rinse\ntick 600\n' >"$work/lessons/wait.m47"
start_app --play wait.m47
wait_for "^replay " 10
key F9
wait_for "^frame " 5
key Tab Tab 5 Return BackSpace
sleep 0.5
! grep -qE '^(focus|process) ' "$work/trace.log" || fail "the replay's panel took a key"
key Escape
wait_exit
echo "desktop process fields e2e: ok"
