#!/usr/bin/env python3
"""m47qv-script's CSV log over a scripted hour: a header row, one row per measurement
cycle (every three seconds of the instrument's clock), ISO 8601 times, a dot as the
decimal point, and values that follow the process: a conductivity ramp on A from the
nominal water to 10 uS/cm over half an hour, tap water on B, an open cell on B for the
last ten minutes. `log off` ends the rows. The log is a new file in the --out directory: a
second run's `log` of the same name is refused and leaves the first log whole."""
import csv
import datetime
import os
import subprocess
import sys
import tempfile

NOMINAL = 1.0 / 18180000.0
EPOCH = 1700000000


def main():
    runner = sys.argv[1]
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "cycles.csv")
        script = "\n".join([
            "log cycles.csv",
            "process A conductivity 1e-5 ramp 1800",
            "process B preset tap",
            "tick 3000",
            "fault B open",
            "tick 600",
            "log off",
            "tick 60",
            "quit",
        ]) + "\n"
        run = subprocess.run([runner, "--dir", work, "--out", work, "--epoch", str(EPOCH)], input=script, text=True,
                             capture_output=True)
        check(run.returncode == 0, f"exit status {run.returncode}: {run.stderr}")
        with open(log, newline="") as f:
            text = f.read()
        rows = list(csv.reader(text.splitlines()))
        header, body = rows[0], rows[1:]
        check(header[:5] == ["time", "A", "a", "B", "b"], f"header {header}")
        check(len(body) == 1200, f"{len(body)} rows, not 1200")
        check(all(len(r) == len(header) for r in body), "a row with another number of columns")
        col = {name: i for i, name in enumerate(header)}
        times = [datetime.datetime.strptime(r[col["time"]], "%Y-%m-%dT%H:%M:%SZ") for r in body]
        steps = {(b - a).total_seconds() for a, b in zip(times, times[1:])}
        check(steps == {3.0}, f"time steps {steps}")
        start = (times[0] - datetime.datetime(1970, 1, 1)).total_seconds()
        check(EPOCH <= start <= EPOCH + 3, f"first row at {times[0]}")
        check("," not in "".join(r[col["A"]] for r in body).replace(".", ""), "a decimal comma")
        for i, r in enumerate(body):
            t = 3.0 * i  # the ramp starts with the first cycle
            a = float(r[col["A"]])
            want = NOMINAL + (1e-5 - NOMINAL) * min(t / 1800.0, 1.0)
            if abs(a / want - 1.0) > 0.003:
                failures.append(f"row {i + 1}: A {a}, want {want} within the noise")
                break
            b = float(r[col["B"]])
            want_b = 1e-15 if t >= 3000 else 1.0 / 2000.0
            if abs(b / want_b - 1.0) > 0.003 or r[col["B_fault"]] != ("open" if t >= 3000 else "none"):
                failures.append(f"row {i + 1}: B {b} {r[col['B_fault']]}")
                break
        last = body[-1]
        check(abs(float(last[col["A_resistivity_ohm_cm"]]) / 1e5 - 1) < 1e-12, f"A's process at the end {last}")
        check(last[col["B_temperature_C"]] == "15", f"B's temperature {last}")
        check(last[col["A_unit"]] == "S/cm" and last[col["b_unit"]] == "DegC", f"units {last}")
        check([last[col[f"relay{r}"]] for r in range(1, 5)] == ["0"] * 4, f"relays {last}")
        check(last[col["out1_mA"]] == "4", f"out1 {last}")

        # A log never replaces a file: the same name again is refused and the first log stays;
        # a new name starts with the header.
        run = subprocess.run([runner, "--dir", work, "--out", work, "--epoch", str(EPOCH)],
                             input="log cycles.csv\ntick 4\n", text=True, capture_output=True)
        with open(log) as f:
            check(f.read() == text, "the first log was changed")
        check(run.returncode == 2 and "exists already" in run.stderr, f"the same name again: {run.returncode} {run.stderr}")
        run = subprocess.run([runner, "--dir", work, "--out", work, "--epoch", str(EPOCH)],
                             input="log again.csv\ntick 4\n", text=True, capture_output=True)
        with open(os.path.join(work, "again.csv")) as f:
            again = f.read().splitlines()
        check(run.returncode == 0 and len(again) == 3 and again[0] == ",".join(header), f"a new log: {again}")

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
