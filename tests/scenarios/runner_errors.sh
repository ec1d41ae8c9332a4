#!/usr/bin/env bash
# m47qv-script stops at a bad command or argument with its line number and exit status 2.
set -u
runner=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

expect_error() {  # expect_error MESSAGE_PATTERN SCRIPT_TEXT [ARGS...]
  local pattern=$1 text=$2
  shift 2
  local err status
  err=$(printf '%b' "$text" | "$runner" --dir "$dir" "$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" != 2 ] || ! grep -qE -- "$pattern" <<<"$err"; then
    echo "FAIL: args [$*] script [$text]: status $status, stderr: $err"
    failures=$((failures + 1))
  fi
}

expect_error 'line 2: unknown command .bogus.' 'show\nbogus\n'
expect_error 'line 1: unknown key .SIDEWAYS.' 'press SIDEWAYS\n'
expect_error 'line 3: bad count .-1.' '# comment\n\ntick -1\n'
expect_error 'line 1: wrong number of arguments to press' 'press\n'
expect_error 'line 1: wrong number of arguments to show' 'show now\n'
expect_error 'line 1: bad count .x.' 'blink x\n'
expect_error "bad --size" 'show\n' --size 10by10
expect_error "bad --epoch" 'show\n' --epoch soon
expect_error "not a directory" 'show\n' --dir "$dir/missing"
expect_error "cannot open script" '' "$dir/no-such-script"
expect_error "unknown option" '' --fast
expect_error "--frames .* is not a directory" 'show\n' --frames "$dir/missing"

# The trainer's commands: a bad channel, value, range, name or form stops at its line.
expect_error 'line 2: unknown channel .C.' 'show\nprocess C resistivity 1e5\n'
expect_error 'line 1: unknown channel .a.' 'fault a open\n'
expect_error 'line 1: bad value .1e5x.' 'process A resistivity 1e5x\n'
expect_error 'line 1: bad value .0.' 'process A resistivity 0\n'
expect_error 'line 1: bad value .inf.' 'process B conductivity inf\n'
expect_error 'line 1: bad value .nan.' 'process B temperature nan\n'
expect_error 'line 1: bad value .300.' 'process B temperature 300\n'
expect_error 'line 1: bad value .-1.' 'process A temperature 30 ramp -1\n'
expect_error 'line 1: expected ramp SECONDS' 'process A temperature 30 over 10\n'
expect_error 'line 1: wrong number of arguments to process temperature' 'process A temperature 30 ramp\n'
expect_error 'line 1: unknown process value .pressure.' 'process A pressure 3\n'
expect_error 'line 1: unknown preset .seawater. \(ultrapure, rinse, tap, salt-spike\)' 'process A preset seawater\n'
expect_error 'line 1: unknown fault .leak.' 'fault B leak\n'
expect_error 'line 1: wrong number of arguments to log' 'log\n'
expect_error 'line 1: log writes files only into a directory given with --out DIR' "log $dir/missing/log.csv\n"
expect_error 'line 2: png writes files only into a directory given with --out DIR' "show\npng picture.png\n"
expect_error "--out .* is not a directory" 'show\n' --out "$dir/missing"

# A decimal key code and comments are fine; the run ends with status 0 at the end of input.
out=$(printf 'press 1106 # the Menus key by its code\nshow\n' | "$runner" --dir "$dir")
[ "$out" = 'display "Menus use arrows" cursor=0 blink=0 shown=1' ] || { echo "FAIL: key code: $out"; failures=$((failures + 1)); }

# --frames: a picture at the start and after each press, say, tick and blink (not after
# show), each listed with the instrument's time, the caption drawn from the say before it.
frames=$(mktemp -d)
printf 'say "Caption"\npress MENUS\nshow\ntick 2\nblink 3\n' | "$runner" --dir "$dir" --epoch 1700000000 --frames "$frames" >/dev/null
listed=$(tr '\n' ' ' <"$frames/frames.txt")
[ "$listed" = 'frame-0000.png 0 frame-0001.png 0 frame-0002.png 0 frame-0003.png 2000 frame-0004.png 2300 ' ] ||
  { echo "FAIL: --frames listed: $listed"; failures=$((failures + 1)); }
# The caption bar is under the panel in the second picture (after say), not in the first.
if command -v compare >/dev/null; then
  differ=$(compare -metric AE -crop 500x40+110+350 "$frames/frame-0000.png" "$frames/frame-0001.png" null: 2>&1)
  [ "${differ%% *}" -gt 100 ] 2>/dev/null || { echo "FAIL: no caption drawn after say ($differ)"; failures=$((failures + 1)); }
fi
rm -rf "$frames"

# The example of the README: channel A at 10 uS/cm instead of 0.055.
out=$(printf 'process A resistivity 1e5\ntick 3\nshow\n' | "$runner" --dir "$dir" --epoch 1700000000)
[ "$out" = 'display "A10.0µS  B0.06µS" cursor=0 blink=0 shown=1' ] || { echo "FAIL: process: $out"; failures=$((failures + 1)); }

exit $((failures > 0))
