#!/usr/bin/env python3
"""Runs one scenario script through m47qv-script and checks what it prints and writes.

A scenario is a runner script with expectations in its comments:

    #> <line>                    the next line the runner must print (in order)
    #! poke OFFSET TYPE VALUE    before the run: set a field of M47SETUP.SET
    #! file OFFSET TYPE VALUE    after the run: the field of M47SETUP.SET must hold VALUE
    #! size NAME BYTES           after the run: the file NAME must have BYTES bytes
    #! absent NAME               after the run: the file NAME must not exist
    #! args ...                  extra arguments for the runner (e.g. --epoch 1700000000)

TYPE is i32, u16, f64 or bytes (VALUE then hex). Pokes apply to the defaults file the
runner itself writes on a first start, so a fixture names only the fields it changes.
Lines of the runner's output that match a "#> ~ regex" expectation are matched as regular
expressions.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

FORMATS = {"i32": "<i", "u16": "<H", "f64": "<d"}


def pack(kind, value):
    if kind == "bytes":
        return bytes.fromhex(value)
    if kind == "f64":
        return struct.pack("<d", float(value))
    return struct.pack(FORMATS[kind], int(value, 0))


def main():
    runner, script = sys.argv[1], sys.argv[2]
    with open(script, encoding="utf-8") as f:
        lines = f.read().splitlines()
    expected = [l[3:] for l in lines if l.startswith("#> ")]
    directives = [l[3:].split() for l in lines if l.startswith("#! ")]
    args = [a for d in directives if d[0] == "args" for a in d[1:]]
    failures = []

    with tempfile.TemporaryDirectory() as work:
        pokes = [d for d in directives if d[0] == "poke"]
        if pokes:
            subprocess.run([runner, "--dir", work], input="quit\n", text=True, check=True,
                           stdout=subprocess.DEVNULL)
            path = os.path.join(work, "M47SETUP.SET")
            data = bytearray(open(path, "rb").read())
            for _, offset, kind, value in pokes:
                raw = pack(kind, value)
                data[int(offset):int(offset) + len(raw)] = raw
            open(path, "wb").write(bytes(data))
            for extra in ("M47SYS.SET", "M47FPOS.POS"):
                os.remove(os.path.join(work, extra))

        run = subprocess.run([runner, "--dir", work, *args, script], text=True, capture_output=True)
        if run.returncode != 0:
            failures.append(f"exit status {run.returncode}: {run.stderr.strip()}")
        got = run.stdout.splitlines()
        for i, want in enumerate(expected):
            have = got[i] if i < len(got) else "<nothing>"
            ok = re.fullmatch(want[2:], have) if want.startswith("~ ") else have == want
            if not ok:
                failures.append(f"output line {i + 1}:\n  want {want}\n  have {have}")
        if len(got) > len(expected):
            failures.append("unexpected output: " + " | ".join(got[len(expected):]))

        for d in directives:
            if d[0] == "file":
                _, offset, kind, value = d
                path = os.path.join(work, "M47SETUP.SET")
                data = open(path, "rb").read() if os.path.exists(path) else b""
                want = pack(kind, value)
                have = data[int(offset):int(offset) + len(want)]
                if have != want:
                    failures.append(f"M47SETUP.SET at {offset}: want {want.hex()} have {have.hex()}")
            elif d[0] == "size":
                path = os.path.join(work, d[1])
                size = os.path.getsize(path) if os.path.exists(path) else None
                if size != int(d[2]):
                    failures.append(f"{d[1]}: want {d[2]} bytes, have {size}")
            elif d[0] == "absent":
                if os.path.exists(os.path.join(work, d[1])):
                    failures.append(f"{d[1]} should not exist")
        leftovers = [n for n in os.listdir(work) if ".SET." in n or ".POS." in n]
        if leftovers:
            failures.append("temporary files left: " + ", ".join(leftovers))

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
