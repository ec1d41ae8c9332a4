#!/usr/bin/env bash
# A lesson is someone else's file: played in the Linux app under Xvfb it changes nothing of
# the user's and cannot hold or end the app; a recording that cannot be written says so.
#  - --play of a lesson whose png and log lines aim at the user's files (absolute, "..",
#    .bashrc, an existing log): nothing is written, the notice says how many were asked
#    for, and say's escape sequences reach standard output only as visible escapes;
#  - 3000 png lines and a wait of ten years: N is refused with a notice, Space and Esc act
#    at once;
#  - F9 during a replay shows the Process panel; SIGTERM then removes the replay's
#    temporary directory;
#  - FILE > Play lesson... (a stand-in zenity chooses the lesson): the live instrument goes
#    on after the replay and its files are saved at Ctrl+Q;
#  - while recording, Add caption and the text typed make a say line of the lesson;
#  - --record onto a FIFO, a link to /dev/full or a missing directory, or a lesson that
#    became a FIFO meanwhile: no hang, the failure on standard error and in the trace's
#    notice, exit status 1.
#   desktop_lesson_safety_e2e.sh APP
set -u
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop_display.sh"
start_display 1280 800
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME=$work/config

mkdir -p "$work/app" "$work/lessons" "$work/home" "$work/tmp" "$work/bin"
cp "$app" "$work/app/m47qv"
cp "$(dirname "$app")/m47qv.build-tree" "$work/app/"
export TMPDIR=$work/tmp

wait_for() { await_trace -E "$1" "$2"; }  # wait_for REGEX SECONDS
wait_exit() {  # wait_exit SECONDS: the app's exit status in $status
  local deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      app_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}
start_app() {  # start_app ARGS...: the app with its trace in $work/trace.log
  : >"$work/trace.log"
  (cd "$work/lessons" && HOME=$work/home M47QV_TRACE=1 exec "$work/app/m47qv" "$@") >"$work/trace.log" 2>&1 &
  app_pid=$!
  wait_for "^first frame" 20 || fail "the app did not show its first frame ($*)"
}
focus() {
  local wid
  wid=$(xdotool search --sync --name "Velmoran M47QV" | head -1)
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# ---- a lesson aims at the user's files -------------------------------------------------
printf 'export PS1=mine\n' >"$work/home/.bashrc"
printf 'the log of the day\n' >"$work/home/day.csv"
printf 'a picture\n' >"$work/home/picture.png"
cat >"$work/lessons/hostile.m47" <<LESSON
say "Watch the display"
png $work/home/picture.png
png ../home/picture.png display
png .bashrc
log $work/home/day.csv
say "$(printf 'x\033]52;c;cm0gLXJmIH4=\007y \033[2J')"
tick 1
quit
LESSON
start_app --play hostile.m47 --speed 4 --epoch 1700000000
wait_exit 20 || fail "the hostile lesson did not end with its quit"
[ "$status" = 0 ] || fail "the hostile lesson's replay exited $status"
grep -q '^notice This lesson asked to write 4 files; nothing was written$' "$work/trace.log" ||
  fail "no notice of the 4 files the lesson asked to write"
[ "$(cat "$work/home/.bashrc")" = "export PS1=mine" ] || fail ".bashrc was changed"
[ "$(cat "$work/home/day.csv")" = "the log of the day" ] || fail "the log was changed"
[ "$(cat "$work/home/picture.png")" = "a picture" ] || fail "the picture was changed"
[ "$(ls -A "$work/home" | tr '\n' ' ')" = ".bashrc day.csv picture.png " ] || fail "files made in home: $(ls -A "$work/home")"
[ "$(ls -A "$work/lessons")" = "hostile.m47" ] || fail "files made beside the lesson: $(ls -A "$work/lessons")"
grep -q '^say "x\\x1b]52;c;cm0gLXJmIH4=\\x07y \\x1b\[2J"$' "$work/trace.log" || fail "say's control characters were not escaped"
if LC_ALL=C grep -q "$(printf '\033')" "$work/trace.log"; then fail "an escape character reached standard output"; fi
[ -z "$(ls -A "$work/tmp")" ] || fail "the replay's directory stayed: $(ls -A "$work/tmp")"

# ---- a lesson that would hold the app -----------------------------------------------------
{
  echo 'say "A long one"'
  for _ in $(seq 3000); do echo "png frame.png"; done
  echo "tick 315360000"
  echo "quit"
} >"$work/lessons/long.m47"
start_app --play long.m47
wait_for "^replay " 10 || fail "the long lesson did not start"
sleep 1
focus
xdotool key n
wait_for "^replay step refused" 5 || fail "N over ten years was not refused"
wait_for "^notice N steps over waits of up to 24 hours" 5 || fail "the refused step gave no notice"
xdotool key space
wait_for "^replay resumed|^replay paused" 5 || fail "Space did not act"
started=$SECONDS
xdotool key Escape
wait_exit 10 || fail "Esc did not end the replay of the long lesson"
echo "long lesson: Esc ended the app in $((SECONDS - started)) s or less"
[ -z "$(ls -A "$work/tmp")" ] || fail "the replay's directory stayed: $(ls -A "$work/tmp")"

# ---- SIGTERM during a replay ---------------------------------------------------------------
printf 'say "Ten minutes"\nprocess A preset rinse\nfault B open\ntick 600\n' >"$work/lessons/wait.m47"
start_app --play wait.m47
wait_for "^replay " 10 || fail "the waiting lesson did not start"
ls -d "$work/tmp"/m47qv-replay-* >/dev/null 2>&1 || fail "no replay directory in TMPDIR"
# F9 shows the Process panel beside the replay (the lesson's instrument, read-only).
focus
xdotool key F9
wait_for "^frame 1221 " 5 || fail "F9 did not show the Process panel during the replay"
import -window root "$work/replay-panel.png"
kill -TERM "$app_pid"
wait_exit 10 || fail "SIGTERM did not end the app"
[ -z "$(ls -A "$work/tmp")" ] || fail "SIGTERM left the replay's directory: $(ls -A "$work/tmp")"

# ---- FILE > Play lesson..., then the live instrument goes on ------------------------------------
cat >"$work/bin/zenity" <<CHOOSER
#!/bin/sh
echo "$work/lessons/hostile.m47"
CHOOSER
chmod +x "$work/bin/zenity"
sed -i '/^quit$/d' "$work/lessons/hostile.m47"
PATH=$work/bin:$PATH start_app
wait_for '^display "A' 10 || fail "the instrument did not start"
focus
read -r _ view_l view_t view_w _ _ _ < <(grep '^view ' "$work/trace.log" | tail -1)
read -r _ frame_w _ < <(grep '^client ' "$work/trace.log" | head -1)
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name 'Velmoran M47QV' | head -1)")"
at() { echo $((X + view_l + (2 * $1 + 1) * view_w / (2 * frame_w))) $((Y + view_t + (2 * $2 + 1) * view_w / (2 * frame_w))); }
xdotool mousemove $(at 20 9) click 1
sleep 0.3
xdotool mousemove $(at 40 30) click 1
wait_for "^replay .*hostile.m47" 10 || fail "FILE > Play lesson... did not play the chosen lesson"
wait_for "^notice This lesson asked to write 4 files; nothing was written$" 5 || fail "no notice from the menu's replay"
wait_for "^replay ended" 20 || fail "the menu's replay did not end"
xdotool key Escape
wait_for "^replay stopped" 5 || fail "Esc did not end the ended replay"
sleep 0.5
xdotool key F6
wait_for '^display "Menus use arrows"' 5 || fail "the live instrument did not go on after the replay"
xdotool key ctrl+q
wait_exit 10 || fail "the app did not close"
[ "$status" = 0 ] || fail "the app exited $status after a replay from the menu"
for f in M47SETUP.SET M47SYS.SET M47FPOS.POS; do [ -f "$work/app/$f" ] || fail "$f not saved at exit"; done
[ "$(cat "$work/home/.bashrc")" = "export PS1=mine" ] || fail ".bashrc was changed from the menu's replay"
[ -z "$(ls -A "$work/tmp")" ] || fail "the menu's replay left its directory: $(ls -A "$work/tmp")"

# ---- a caption added while recording ------------------------------------------------------
mkdir -p "$work/rec"
start_app --record "$work/rec/captioned.m47"
wait_for '^display "A' 10 || fail "the instrument did not start"
focus
read -r _ _ _ _ _ _ _ _ add_x add_y < <(grep '^lesson bar ' "$work/trace.log" | tail -1)
[ -n "$add_y" ] || fail "no lesson bar while recording"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name 'Velmoran M47QV' | head -1)")"
xdotool mousemove $((X + add_x)) $((Y + add_y)) click 1
sleep 0.3
xdotool type --delay 20 'Watch relay 1'
xdotool key Return
wait_for '^caption added Watch relay 1$' 5 || fail "Add caption did not add the caption"
xdotool key ctrl+q
wait_exit 10 || fail "the app did not close"
[ "$status" = 0 ] || fail "the captioned recording exited $status"
grep -q '^say "Watch relay 1"$' "$work/rec/captioned.m47" || fail "the caption is not a say line of the lesson: $(cat "$work/rec/captioned.m47")"

# ---- recordings that cannot be written -------------------------------------------------------
mkfifo "$work/rec/fifo-set.SET" "$work/rec/fifo.m47"
ln -s /dev/full "$work/rec/full.m47"
record_fails() {  # record_fails LESSON WHAT: refused at start, no hang, exit status 1
  start_app --record "$1"
  wait_for "^recording failed" 5 || fail "$2: the recording's failure was not noticed"
  grep -qE "^m47qv: Cannot record" "$work/trace.log" || fail "$2: nothing said on standard error"
  focus
  xdotool key ctrl+q
  wait_exit 10 || fail "$2: the app hung at Ctrl+Q"
  [ "$status" = 1 ] || fail "$2: exit status $status, not 1"
}
record_fails "$work/rec/fifo-set.m47" "LESSON.SET a FIFO"
record_fails "$work/rec/fifo.m47" "LESSON.m47 a FIFO"
record_fails "$work/rec/full.m47" "LESSON.m47 a link to /dev/full"
record_fails "$work/missing/lesson.m47" "a missing directory"
[ "$(readlink "$work/rec/full.m47")" = /dev/full ] || fail "the link to /dev/full was replaced"

# The lesson's place becomes a FIFO while recording: the stop refuses it.
start_app --record "$work/rec/later.m47"
wait_for "^recording " 5 || fail "the recording did not start"
mkfifo "$work/rec/later.m47"
focus
xdotool key ctrl+q
wait_exit 10 || fail "the app hung writing the lesson onto a FIFO"
[ "$status" = 1 ] || fail "a lesson not saved: exit status $status, not 1"
grep -q "^m47qv: The lesson was not saved" "$work/trace.log" || fail "the lost recording was not said on standard error"

echo "lesson safety: nothing written, no hang, failures said"
