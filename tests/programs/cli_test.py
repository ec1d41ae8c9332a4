#!/usr/bin/env python3
"""A program's command line as its users and Debian expect it, the same for m47qv,
m47qv-script, m47qv-passwd and m47qv-setup: --help prints the usage on standard output and exits 0,
--version prints "NAME VERSION" (project()'s version) and exits 0, an unknown option
exits 2 with the usage on standard error; and its manual page carries the version, names
every option --help names, and formats without a warning.

usage: cli_test.py NAME PROGRAM MANUAL_PAGE VERSION
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

NAME, PROGRAM, MANUAL, VERSION = sys.argv[1:5]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(*args):
    # No display, no input: --help and --version need neither.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LC_ALL": "C"}
    env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
    return subprocess.run([PROGRAM, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=30, cwd=home)


# (arguments, exit status, what standard output must match, what standard error must match)
CASES = [
    (["--help"], 0, rf"\Ausage: {re.escape(NAME)} ", r"\A\Z"),
    (["--version"], 0, rf"\A{re.escape(NAME)} {re.escape(VERSION)}\n\Z", r"\A\Z"),
    (["--no-such-option"], 2, r"\A\Z", rf"usage: {re.escape(NAME)} "),
]

with tempfile.TemporaryDirectory() as home:
    for args, status, out, err in CASES:
        r = run(*args)
        what = f"{NAME} {' '.join(args)}"
        check(r.returncode == status, f"{what}: exit {r.returncode}, not {status}")
        check(re.search(out, r.stdout) is not None, f"{what}: standard output {r.stdout!r}")
        check(re.search(err, r.stderr) is not None, f"{what}: standard error {r.stderr!r}")
    # Nothing was written anywhere: no instrument files, no settings.
    left = [os.path.relpath(os.path.join(d, f), home) for d, _, files in os.walk(home) for f in files]
    check(left == [], f"{NAME}: --help and --version left {left}")
    usage = run("--help").stdout

page = open(MANUAL).read()
title = re.escape(NAME.upper().replace("-", "\\-"))
check(re.search(rf'^\.TH {title} 1 "[0-9-]+" "m47qv {re.escape(VERSION)}"', page, re.M) is not None,
      f"{MANUAL}: its .TH line does not carry the version {VERSION}")
for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage))):
    check(option.replace("-", r"\-") in page, f"{MANUAL}: --help names {option}, the manual page does not")
if shutil.which("man"):
    r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", MANUAL],
                       env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8", "MANWIDTH": "80"},
                       capture_output=True, text=True)
    check(r.returncode == 0 and r.stderr == "", f"{MANUAL}: man --warnings says {r.stderr!r}")
else:
    print("skipped: man --warnings (no man)")

for f in failures:
    print("FAIL", f)
print(f"{NAME}: {len(CASES)} command lines and the manual page checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
