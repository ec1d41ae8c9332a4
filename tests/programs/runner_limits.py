#!/usr/bin/env python3
"""m47qv-script's bounds on what it is given: the counts of tick and blink, the range of
--epoch, the length of a line and of a quoted word.

Past a bound the run stops at once with exit status 2, the line number and a short
message, whatever the size of the input; at the bound it runs.

usage: runner_limits.py M47QV-SCRIPT
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

RUNNER = sys.argv[1]
EPOCH = ["--epoch", "1700000000"]
MAX_LINE = 64 * 1024
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(args, chunks, timeout=30):
    """Runs the runner on the chunks of input (fed while it runs, as a pipe gives them).
    Returns (exit status or None when it had to be killed, stdout, stderr, peak resident kB).
    Only the start of a long output is read: a child's peak counts its parent's memory at
    the fork, so this process must stay small."""
    with tempfile.TemporaryDirectory() as d, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen([RUNNER, "--dir", d, *args], stdin=subprocess.PIPE, stdout=out, stderr=err)

        def feed():
            try:
                for chunk in chunks:
                    p.stdin.write(chunk)
                p.stdin.close()
            except (BrokenPipeError, ValueError, OSError):
                pass

        threading.Thread(target=feed, daemon=True).start()
        deadline = time.monotonic() + timeout
        status = None
        while True:
            pid, raw, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                status = os.waitstatus_to_exitcode(raw)
                break
            if time.monotonic() > deadline:
                p.kill()
                _, _, usage = os.wait4(p.pid, 0)
                break
            time.sleep(0.02)
        p.returncode = -1
        out.seek(0)
        err.seek(0)
        size = os.fstat(err.fileno()).st_size
        said = err.read(4096).decode(errors="replace") + ("<%d bytes in all>" % size if size > 4096 else "")
        return status, out.read(4096).decode(errors="replace"), said, usage.ru_maxrss


def lines(text):
    yield text.encode()


def endless_line(byte, total):
    """total bytes of one line without a line end, a megabyte at a time."""
    chunk = byte * (1 << 20)
    for _ in range(total >> 20):
        yield chunk


def test_refused():
    # (what, arguments, input, what standard error must match)
    cases = [
        ("tick 2^31", EPOCH, lines("show\ntick 2147483648\n"), "line 2: tick count '2147483648' above the limit of 315360000"),
        ("tick one above ten years", EPOCH, lines("tick 315360001\n"), "line 1: tick count '315360001' above the limit"),
        ("blink 2^63 - 1", EPOCH, lines("# wait\nblink 9223372036854775807\n"),
         "line 2: blink count '9223372036854775807' above the limit of 3153600000"),
        ("blink one above ten years", EPOCH, lines("blink 3153600001\n"), "line 1: blink count '3153600001' above"),
        ("--epoch 2^63 - 1", ["--epoch", "9223372036854775807"], lines("tick 1\nshow\n"), "bad --epoch '9223372036854775807'"),
        ("--epoch past the year 9999", ["--epoch", "253402300800"], lines("show\n"), "bad --epoch '253402300800'"),
        ("a line one byte too long", EPOCH, lines("show\n" + "show" + " " * (MAX_LINE - 3) + "\n"),
         "line 2: longer than 65536 bytes"),
        ("a 200 MB line", EPOCH, endless_line(b"x", 200 << 20), "line 1: longer than 65536 bytes"),
        ("a long unknown key", EPOCH, lines("press " + "K" * 60000 + "\n"), "line 1: unknown key 'KKKK"),
        ("a long unknown command", EPOCH, lines("\n" + "x" * 60000 + " 1\n"), "line 2: unknown command 'xxxx"),
        ("a long bad count", EPOCH, lines("tick " + "9" * 60000 + "\n"), "line 1: tick count '9999"),
    ]
    for what, args, feed, expected in cases:
        status, _, err, peak_kb = run(args, feed)
        check(status == 2, f"{what}: exit {status}")
        check(expected in err, f"{what}: said {err[:200]!r}")
        check(len(err) <= 1000, f"{what}: {len(err)} bytes on standard error: {err[-40:]!r}")
        check(peak_kb <= 128 * 1024, f"{what}: {peak_kb} kB resident")


def test_accepted_at_the_bounds():
    # Each script ends with a show, whose line must come out.
    cases = [
        ("--epoch at the end of the year 9999", ["--epoch", "253402300799"], "tick 3\nblink 5\nshow\nquit\n"),
        ("a line of 65536 bytes", EPOCH, "#" * MAX_LINE + "\nshow\n"),
        ("a last line without its line end", EPOCH, "tick 1\nshow"),
    ]
    for what, args, script in cases:
        status, out, err, _ = run(args, lines(script))
        check(status == 0 and err == "", f"{what}: exit {status} {err[:200]!r}")
        check(out.startswith("display "), f"{what}: printed {out[:100]!r}")


test_refused()
test_accepted_at_the_bounds()
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
