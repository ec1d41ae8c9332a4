#!/usr/bin/env python3
"""The exercises of docs/exercises as m47qv-script runs them, and expect in a plain script.

Each exercise's solution lesson meets every goal (exit 0); a wrong solution fails the goal
it misses, and only that one where the others hold (exit 1); the exercise's own files are
unchanged by a run, and it leaves no directory behind. A plain script's expect that fails
stops the run with exit 1, its line, what was expected and what was found.

usage: exercises.py M47QV-SCRIPT EXERCISES-DIR
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

RUNNER, EXERCISES = sys.argv[1], sys.argv[2]
EPOCH = ["--epoch", "1700000000"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def solution_with(name, old, new):
    """The solution of `name` with its one passage `old` changed to `new`: a wrong one."""
    text = open(os.path.join(EXERCISES, name + "-solution.m47")).read()
    assert text.count(old) == 1, (name, old)
    return text.replace(old, new)


def run_exercise(name, script_text, tmp):
    script = os.path.join(tmp, "solution.m47")
    with open(script, "w") as f:
        f.write(script_text)
    return subprocess.run([RUNNER, "--exercise", os.path.join(EXERCISES, name + ".m47"), *EPOCH, script],
                          capture_output=True, text=True, timeout=60, env={**os.environ, "TMPDIR": tmp})


def digest(directory):
    return {n: hashlib.sha256(open(os.path.join(directory, n), "rb").read()).hexdigest()
            for n in sorted(os.listdir(directory))}


# exercise, the wrong solution's change (a passage of the solution, what replaces it), the
# goals it must miss
WRONG = [
    # relay 2 instead of relay 1: the alarm drives the wrong relay
    ("high-alarm", ("press UP\npress OK\npress OK\npress OK", "press UP\npress UP\npress OK\npress OK\npress OK"),
     {"Setpoint 1: High at 1 µS/cm on A, driving relay 1", "Relay 1 energised by the alarm",
      "Back on the measurement page with the alarm saved"}),
    # a span to 200 µS/cm: output 1 reads 6.4 mA for A at 30 µS/cm
    ("analog-output", ("press DOWN", "press RIGHT\npress DOWN"),
     {"Output 1 follows A over 0 to 20 µS/cm", "Output 1 follows A: 20 mA for A above 20 µS/cm",
      "Back on the measurement page with output 1 saved"}),
    # the change saved, but the menus left open on the next setpoint: only the last goal is missed
    ("sensor-fault", ("press OK\npress OK\npress OK\npress OK\ntick 3", "press OK\npress OK\npress OK\npress OK\npress SETPOINT\ntick 3"),
     {"Back on the measurement page, with A's fault still shown"}),
]

before = digest(EXERCISES)
for name, (old, new), missed in WRONG:
    with tempfile.TemporaryDirectory() as tmp:
        good = run_exercise(name, open(os.path.join(EXERCISES, name + "-solution.m47")).read(), tmp)
        met = re.findall(r"^goal met: (.*)$", good.stdout, re.M)
        check(good.returncode == 0 and "goal not met" not in good.stdout and len(met) >= 1,
              f"{name}: the solution meets every goal: {good.returncode} {good.stdout!r} {good.stderr!r}")
        row = re.search(r'^result "' + re.escape(name) + r'\.m47",2023-11-14T\d\d:\d\d:\d\dZ,\d+,(\d+),(\d+),\d+,0$',
                        good.stdout, re.M)
        check(row is not None and row.group(1) == row.group(2), f"{name}: the result row: {good.stdout!r}")

        bad = run_exercise(name, solution_with(name, old, new), tmp)
        not_met = set(re.findall(r"^goal not met: (.*?): expected .*, found .*$", bad.stdout, re.M))
        check(bad.returncode == 1 and not_met == missed,
              f"{name}: a wrong solution misses {missed}: {bad.returncode} {bad.stdout!r} {bad.stderr!r}")
        check(os.listdir(tmp) == ["solution.m47"], f"{name}: the run left {os.listdir(tmp)}")
check(digest(EXERCISES) == before, "the exercises' files changed")

# expect in a plain script: holds, or stops the run with exit 1 at its line
CASES = [
    ("tick 3\nexpect display \"^A0\\.06µS\"\nexpect state menus=0 relays=0000 out1=4.004\nshow\n", 0, None),
    ("tick 3\nexpect display \"B0\\.0[0-5]\"\nshow\n", 1,
     'line 2: expected display matching "B0\\.0[0-5]", found "A0.06µS  B0.06µS"'),
    ("tick 3\npress MENUS\nexpect state menus=0 screen=0\nshow\n", 1, "line 3: expected menus=0 screen=0, found menus=1 screen="),
    ("expect setting spType[1] Off\nexpect setting relayDelay[2] 0\nexpect setting spType[1] High\nshow\n", 1,
     "line 3: expected spType[1] = High, found spType[1] = 0 (Off)"),
    ("expect setting password 12345\n", 2, "line 1: the password is a secret"),
    ("expect state relays=10\n", 2, "line 1: relays is four digits"),
    ("expect display \"(\"\n", 2, "line 1: bad regular expression"),
    ("expect colour red\n", 2, "line 1: unknown check"),
]
for script, status, message in CASES:
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.run([RUNNER, "--dir", d, *EPOCH], input=script, capture_output=True, text=True, timeout=60)
        check(p.returncode == status, f"{script!r}: exit {p.returncode}, not {status}: {p.stderr!r}")
        if message:
            check(message in p.stderr, f"{script!r}: says {p.stderr!r}, not {message!r}")
            check("display" not in p.stdout, f"{script!r}: ran past the failed check: {p.stdout!r}")
        else:
            check(p.stdout.startswith('display "A0.06'), f"{script!r}: {p.stdout!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
