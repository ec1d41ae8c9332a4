#!/usr/bin/env bash
# An exercise worked in the Linux app under Xvfb, as a trainee works it: the panel's keys
# from the keyboard, a hint opened with the mouse; the goals are ticked as they are met, the
# exercise ends when all are, and its result is a row of the CSV beside the instrument's
# files; a second try stopped with Esc adds its row (no goal met). The instrument's own
# files are not touched. F9 shows the Process panel during an exercise. FILE > Start
# exercise... opens the dialog in the shipped exercises.
#   desktop_exercise_e2e.sh APP EXERCISES_DIR
set -u
app=$1
exercises=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop_display.sh"
start_display 1280 800

mkdir -p "$work/app"
cp "$app" "$work/app/m47qv"
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"
results=$work/app/m47qv-exercise-results.csv

wait_for() { await_trace -E "$1" "$2"; }  # wait_for REGEX SECONDS
wait_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || { app_pid=""; return 0; }; sleep 0.1; done
  return 1
}
# The screen point that shows frame point (fx, fy), from the last "view" line ("view LEFT
# TOP WIDTH HEIGHT in FRAME_WIDTH FRAME_HEIGHT").
click_frame() {
  read -r _ vl vt vw vh _ fw fh < <(grep '^view ' "$work/trace.log" | tail -1)
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + vl + (2 * $1 + 1) * vw / (2 * fw))) $((Y + vt + (2 * $2 + 1) * vh / (2 * fh))) click 1
  sleep 0.5
}

start_app() {
  M47QV_TRACE=1 "$work/app/m47qv" --exercise "$exercises/high-alarm.m47" >"$work/trace.log" 2>&1 &
  app_pid=$!
  wait_for "first frame" 20 || fail "the app did not show its first frame"
  wait_for "^exercise .* hint " 5 || fail "the exercise did not start"
  sleep 2.5   # the start-up lines
}

# ---- worked to the end ------------------------------------------------------------------
start_app
read -r _ _ _ hint_x hint_y _ < <(grep -m1 '^exercise .* hint ' "$work/trace.log")
click_frame "$hint_x" "$hint_y"
wait_for "^exercise hint SETPOINT opens setpoint 1" 5 || fail "the hint button opened no hint"
# The hint whole, with the task and the goals, in a box over the panel; a key closes it and
# reaches nothing else.
wait_for "^help Exercise: high-alarm\.m47" 5 || fail "the hint's box was not shown"
import -window root "$work/hint.png" 2>/dev/null && cp "$work/hint.png" "${M47_E2E_SHOTS:-/nonexistent}/exercise-hint.png" 2>/dev/null
xdotool key space
wait_for "^box closed" 5 || fail "a key did not close the hint's box"
# The solution's keys: SETPOINT (F2), the arrows, OK (Enter).
for k in F2 Right Up Return Right Up Left Left Up Left Up Up Up Return Right Up Return Return; do
  xdotool key "$k"
  sleep 0.25
done
grep -q "^exercise goals met" "$work/trace.log" && fail "a goal was met before the alarm was saved"
xdotool key Return   # Save Changes: Yes
wait_for "^exercise goals met" 10 || fail "no goal was ticked"
wait_for "^exercise ended 3 of 3" 10 || fail "the exercise did not end with every goal met"
wait_for "^exercise result $results" 5 || fail "no result saved"
import -window root "$work/done.png" 2>/dev/null && cp "$work/done.png" "${M47_E2E_SHOTS:-/nonexistent}/exercise-done.png" 2>/dev/null
xdotool key Escape   # Close
wait_exit || fail "the app did not end with its exercise"
[ "$(head -1 "$results")" = "exercise,started_utc,seconds,goals_met,goals,keys,hints" ] || fail "the results' header: $(head -1 "$results")"
grep -Eq '^"high-alarm\.m47",20[0-9-]+T[0-9:]+Z,[0-9]+,3,3,19,1$' "$results" || fail "the row: $(tail -1 "$results")"

# ---- stopped early, with the Process panel shown (the exercise's process) ----------------
start_app
frames=$(grep -c '^frame ' "$work/trace.log")
xdotool key F9
for _ in $(seq 50); do [ "$(grep -c '^frame ' "$work/trace.log")" -gt "$frames" ] && break; sleep 0.1; done
read -r _ narrow _ < <(grep '^frame ' "$work/trace.log" | head -1)
read -r _ wide _ < <(grep '^frame ' "$work/trace.log" | tail -1)
[ "$wide" -gt "$narrow" ] || fail "F9 did not show the Process panel during the exercise: $narrow -> $wide"
sleep 0.5
xdotool key F2
sleep 0.3
xdotool key Escape
wait_exit || fail "Esc did not stop the exercise"
[ "$(wc -l <"$results")" = 3 ] || fail "the second try's row was not added: $(cat "$results")"
grep -Eq '^"high-alarm\.m47",.*,0,3,1,0$' "$results" || fail "the stopped try's row: $(tail -1 "$results")"
ls "$work/app" | grep -q '^M47' && fail "the exercise wrote the instrument's files: $(ls "$work/app")"
ls -d /tmp/m47qv-exercise-* 2>/dev/null | grep -q . && fail "an exercise's directory was left: $(ls -d /tmp/m47qv-exercise-*)"
# ---- FILE > Start exercise...: the dialog titled for it, opening in the shipped exercises --
mkdir -p "$work/app2" "$work/bin"
cp "$work/app/m47qv" "$work/app/m47qv.build-tree" "$work/app2/"
cat >"$work/bin/zenity" <<CHOOSER
#!/bin/sh
printf '%s\n' "\$@" >"$work/zenity.args"
echo "$exercises/high-alarm.m47"
CHOOSER
chmod +x "$work/bin/zenity"
PATH=$work/bin:$PATH M47QV_TRACE=1 "$work/app2/m47qv" >"$work/trace.log" 2>&1 &
app_pid=$!
wait_for "first frame" 20 || fail "the app did not show its first frame"
wait_for '^display "A' 10 || fail "the instrument did not start"
click_frame 20 9    # FILE
click_frame 40 48   # its second item, Start exercise...
wait_for "^exercise .*/high-alarm\.m47 hint " 10 || fail "FILE > Start exercise... did not start the chosen exercise"
grep -qx -- "--title=Start exercise" "$work/zenity.args" || fail "the dialog's title: $(cat "$work/zenity.args")"
guide=$(sed -n 's/^guide //p' "$work/trace.log" | head -1)
grep -qx -- "--filename=${guide%/*}/exercises/" "$work/zenity.args" ||
  fail "the dialog did not open in the shipped exercises beside $guide: $(cat "$work/zenity.args")"
xdotool key Escape
wait_for "^exercise stopped" 5 || fail "Esc did not stop the menu's exercise"
xdotool key ctrl+q
wait_exit || fail "the app did not close"
echo "ok"
