#!/usr/bin/env bash
# The Linux app's lessons under Xvfb, checked against m47qv-script:
#  - a session recorded with --record (keys sent with xdotool) replays in m47qv-script to
#    the display lines the app showed after each key;
#  - --play prints what m47qv-script prints for the same lesson and epoch (the say lines
#    too), pauses and steps on Space and N, and leaves the instrument's files untouched.
#   desktop_lesson_e2e.sh APP RUNNER
set -u
app=$1
runner=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop_display.sh"
start_display 1280 800

mkdir -p "$work/app" "$work/lessons"
cp "$app" "$work/app/m47qv"
# A build-tree run: with the build tree's mark beside it the app keeps its files beside itself.
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"

wait_for() {  # wait_for PATTERN FILE SECONDS
  for _ in $(seq $(($3 * 10))); do grep -q -- "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
wait_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || { app_pid=""; return 0; }; sleep 0.1; done
  return 1
}

# ---- recording ----------------------------------------------------------------------------
lesson=$work/lessons/recorded.m47
M47QV_TRACE=1 "$work/app/m47qv" --record "$lesson" >"$work/trace.log" 2>&1 &
app_pid=$!
wait_for "first frame" "$work/trace.log" 20 || fail "the app did not show its first frame"
wait_for "recording " "$work/trace.log" 5 || fail "the recording did not start"
sleep 3.2
for k in F2 Up Return Up Up Right Return F6 Up Up Return Down F1; do
  xdotool key "$k"
  sleep 0.37
done
sleep 1.1
xdotool key ctrl+q
wait_exit || fail "the app did not close on Ctrl+Q"
[ -f "$lesson" ] || fail "no lesson written"
[ -f "$work/lessons/recorded.SET" ] || fail "no starting configuration beside the lesson"
[ "$(stat -c %s "$work/lessons/recorded.SET")" = 568 ] || fail "the starting configuration is not a whole record"
grep -q '^press SETPOINT$' "$lesson" || fail "F2 was not recorded as press SETPOINT"

# The display line after each key, in the app: the line traced right after the key, or
# the one before it when the key changed nothing.
app_lines=$(awk '
  /^display "/ { line = substr($0, 10, length($0) - 10); if (after) { print line; after = 0 } next }
  { if (after) { print line; after = 0 } }
  /^key / { after = 1 }
  END { if (after) print line }' "$work/trace.log")
epoch=$(sed -n 's/.*m47qv-script --epoch \([0-9]*\) .*/\1/p' "$lesson")
[ -n "$epoch" ] || fail "the lesson does not say its epoch"
mkdir -p "$work/run"
cp "$work/lessons/recorded.SET" "$work/run/M47SETUP.SET"
runner_lines=$("$runner" --dir "$work/run" --epoch "$epoch" "$lesson" | sed -n 's/^display "\(.*\)" cursor=.*/\1/p')
presses=$(grep -c '^press ' "$lesson")
[ "$presses" = 13 ] || fail "recorded $presses presses of 13"
# A reading's last digits follow its noise, which the calendar's second seeds: the app's
# real clock and the runner's virtual one fall in different seconds, so on the measurement
# pages the digits are not compared.
mask() { sed -E '/µS|°C|Ω|ppm/ s/[0-9]/#/g'; }
app_lines=$(echo "$app_lines" | mask)
runner_lines=$(echo "$runner_lines" | mask)
if [ "$app_lines" != "$runner_lines" ]; then
  diff <(echo "$app_lines") <(echo "$runner_lines") >&2
  sed 's/^/  lesson: /' "$lesson" >&2
  fail "the recorded lesson's replay in m47qv-script shows other lines than the app did"
fi

# ---- playing ------------------------------------------------------------------------------
rm -f "$work/app"/M47*
before=$(ls -A "$work/app")
play=$work/lessons/played.m47
cat >"$play" <<'LESSON'
say "Open the Menus list"
tick 4
press MENUS
show
say "Step to the second entry"
tick 3
press UP
show
tick 4
state
say "Done"
quit
LESSON
"$runner" --dir "$(mktemp -d -p "$work")" --epoch 1700000000 "$play" >"$work/runner.out"
M47QV_TRACE=1 "$work/app/m47qv" --play "$play" --speed 2 --epoch 1700000000 >"$work/trace.log" 2>&1 &
app_pid=$!
wait_for '^say "Open the Menus list"' "$work/trace.log" 20 || fail "the replay did not start"
xdotool key space
wait_for "replay paused" "$work/trace.log" 5 || fail "Space did not pause the replay"
sleep 2
grep -q '^display "Menus use arrows" cursor' "$work/trace.log" && fail "a paused replay went on"
xdotool key n
wait_for "replay step to line 2" "$work/trace.log" 5 || fail "N did not step over tick 4"
xdotool key n
wait_for "replay step to line 3" "$work/trace.log" 5 || fail "N did not step to the press"
xdotool key space
wait_for "replay resumed" "$work/trace.log" 5 || fail "Space did not resume the replay"
wait_exit || fail "the replay did not end the app at its quit"
grep -E '^(display "[^"]*" cursor|say |menus=)' "$work/trace.log" >"$work/app.out"
if ! diff "$work/runner.out" "$work/app.out" >&2; then fail "the replay printed other lines than m47qv-script"; fi
[ "$(ls -A "$work/app")" = "$before" ] || fail "the replay wrote files beside the app: $(ls -A "$work/app")"
echo "lessons: recorded $presses presses replayed alike; played, paused and stepped alike"
