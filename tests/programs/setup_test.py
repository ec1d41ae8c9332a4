#!/usr/bin/env python3
"""m47qv-setup as a support engineer uses it: show, diff and set on a table of settings
files (the defaults, one with every setting changed, short, long, empty, garbage, missing,
a directory), their exit statuses, and that a refused set leaves the file byte-identical
and no temporary file behind.

usage: setup_test.py M47QV-SETUP M47QV-SCRIPT
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TOOL, SCRIPT = sys.argv[1:3]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60)


def no_json_constants(name):
    raise ValueError(f"not JSON: {name}")


# Every setting changed to a value its screen allows, none of them a default.
EVERY_CHANGE = []
for m in range(1, 5):
    EVERY_CHANGE += [f"measUnit[{m}]=A/B", f"measPrefix[{m}]={m + 2}"]
for i in range(1, 5):
    EVERY_CHANGE += [f"spSignal[{i}]={i}", f"spValue[{i}]={i * 1.5}", f"spType[{i}]={i % 3 + 1}",
                     f"spRelay[{i}]={i}", f"spOverRange[{i}]=No"]
for r in range(1, 5):
    EVERY_CHANGE += [f"relayDelay[{r}]={r * 100}s", f"relayHysteresis[{r}]={r * 10}%", f"relayNormal[{r}]=Invert"]
for o in (1, 2):
    EVERY_CHANGE += [f"aoutSignal[{o}]={o + 2}", f"aoutMin[{o}]={o}", f"aoutMax[{o}]={o}K", f"aoutErrorMax[{o}]=Min"]
EVERY_CHANGE += ["serialOutput=On", "serialInterval=60"]
EVERY_CHANGE += [f"sensorCal[{k}]={k + 0.25}" for k in range(1, 9)]
for o in (0, 1):
    EVERY_CHANGE += [f"aoutCount4mA[{o}]={10707 + 10 * (o + 1)}", f"aoutCount20mA[{o}]={53535 - 100 * (o + 1)}"]
for c in (0, 1):
    EVERY_CHANGE += [f"averaging[{c}]={c}", f"compensation[{c}]={c + 2}", f"setTemp[{c + 1}]={20 + c}C",
                     f"setTempOn[{c + 1}]=On"]
EVERY_CHANGE += ["autoScroll=On", "twoPerLine=0", "displayPage=2", "baudIndex=1200", "parityIndex=None",
                 "lineFrequency=50 Hz"]
EVERY_CHANGE += [f"lockout[{i}]=Y" for i in range(8)]
# Neither the password nor the settings no screen edits can be set.
NOT_SETTABLE = {"password", "isoPotential[1]", "isoPotential[2]", "tempFactor[1]", "tempFactor[2]"}

with tempfile.TemporaryDirectory() as d:
    def path(name):
        return os.path.join(d, name)

    def write(name, data):
        with open(path(name), "wb") as f:
            f.write(data)
        return path(name)

    def read(name):
        with open(path(name), "rb") as f:
            return f.read()

    # The defaults, as the instrument writes them at its first exit.
    script_dir = path("script")
    os.mkdir(script_dir)
    r = subprocess.run([SCRIPT, "--dir", script_dir], input="quit\n", capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"m47qv-script: {r.returncode} {r.stderr}")
    defaults = open(os.path.join(script_dir, "M47SETUP.SET"), "rb").read()
    check(len(defaults) == 568, f"the defaults' file is {len(defaults)} bytes")
    write("defaults.set", defaults)

    names = [line.split()[0] for line in run("list").stdout.splitlines()]
    check(len(names) == len(set(names)) and "spValue[1]" in names and "password" in names, f"list: {names[:5]}")
    check(set(names) - NOT_SETTABLE == {a.split("=")[0] for a in EVERY_CHANGE},
          "the assignments do not cover every setting that can be set: "
          f"{sorted(set(names) - NOT_SETTABLE ^ {a.split('=')[0] for a in EVERY_CHANGE})}")

    write("changed.set", defaults)
    r = run("set", path("changed.set"), *EVERY_CHANGE)
    check(r.returncode == 0 and r.stderr == "", f"set of every setting: {r.returncode} {r.stderr}")
    changed = read("changed.set")
    check(len(changed) == 568, f"set wrote {len(changed)} bytes")

    # The password's five digits, found where the defaults hold "00000" and a zero byte.
    check(defaults.count(b"00000\x00") == 1, "the default password is not found once in the defaults")
    at = defaults.index(b"00000\x00")
    write("password.set", defaults[:at] + b"13579\x00" + defaults[at + 6:])

    write("short.set", defaults[:100])
    write("empty.set", b"")
    write("long.set", defaults + b"0123456789")
    rng = random.Random(47)
    write("garbage.set", bytes(rng.randrange(256) for _ in range(568)))
    write("text.set", b"this is not a settings file\n")
    os.mkdir(path("directory.set"))

    # (arguments, exit status, stdout pattern, stderr pattern); {name} stands for path(name).
    CASES = [
        (["show", "{defaults.set}"], 0, r"\AMeasurement \(MEASURE key\)\n  measUnit\[1\] +\= 1 \(S/cm\) +\[screen 7\]", r"\A\Z"),
        (["show", "{defaults.set}"], 0, r"\n  spType\[1\] += 0 \(Off\) +\[screen 8\] +SP1: type\n", r"\A\Z"),
        (["show", "{defaults.set}"], 0, r"\n  password += \(default\) +\[screen 20\]", r"\A\Z"),
        (["show", "{defaults.set}"], 0, r"\A(?![\s\S]*!)", r"\A\Z"),  # nothing marked
        (["show", "{changed.set}"], 0, r"\n  spType\[1\] += 2 \(Low\) ", r"\A\Z"),
        (["show", "{changed.set}"], 0, r"\n  relayDelay\[3\] += 300 s ", r"\A\Z"),
        (["show", "{changed.set}"], 0, r"\n  setTemp\[2\] += 21 °C ", r"\A\Z"),
        (["show", "{password.set}"], 0, r"\n  password += \(set\) (?![\s\S]*13579)", r"\A\Z"),
        (["show", "{short.set}"], 0, r"\Anote: .*holds 100 bytes, not 568: the instrument reads them over its defaults, "
                                     r"so from spValue\[1\] on it uses the defaults", r"\A\Z"),
        (["show", "{empty.set}"], 0, r"\Anote: .*holds 0 bytes", r"\A\Z"),
        (["show", "{long.set}"], 0, r"\Anote: .*holds 578 bytes, more than 568: the instrument reads the first 568 "
                                    r"and ignores the rest", r"\A\Z"),
        (["show", "{garbage.set}"], 0, r"not a code\)  !", r"\A\Z"),
        (["show", "{garbage.set}"], 0, r"\n! a value the screens do not give", r"\A\Z"),
        (["show", "{missing.set}"], 2, r"\A\Z", r"missing\.set: No such file"),
        (["show", "{directory.set}"], 2, r"\A\Z", r"directory\.set: not a regular file"),
        (["show"], 2, r"\A\Z", r"usage: m47qv-setup "),
        (["show", "--xml", "{defaults.set}"], 2, r"\A\Z", r"usage: m47qv-setup "),
        (["frobnicate"], 2, r"\A\Z", r"usage: m47qv-setup "),

        (["diff", "{defaults.set}", "{defaults.set}"], 0, r"\A\Z", r"\A\Z"),
        (["diff", "{defaults.set}", "{empty.set}"], 0, r"\A\Z", r"note: .*empty\.set holds 0 bytes"),
        (["diff", "{defaults.set}", "{long.set}"], 0, r"\A\Z", r"more than 568"),
        (["diff", "{defaults.set}", "{changed.set}"], 1, r"\AmeasUnit\[1\]: 1 \(S/cm\) -> 6 \(A/B\)\n", r"\A\Z"),
        (["diff", "{defaults.set}", "{changed.set}"], 1, r"\nrelayDelay\[2\]: 0 s -> 200 s\n", r"\A\Z"),
        (["diff", "{defaults.set}", "{password.set}"], 1,
         r"\Apassword: \(default\) -> \(set\) \(the digits differ; they are not shown\)\n\Z", r"\A\Z"),
        (["diff", "{defaults.set}", "{garbage.set}"], 1, r"bytes? outside the settings differ", r"\A\Z"),
        (["diff", "{defaults.set}", "{missing.set}"], 2, r"\A\Z", r"No such file"),
        (["diff", "{defaults.set}"], 2, r"\A\Z", r"usage: "),
    ]
    for args, status, out, err in CASES:
        argv = [re.sub(r"\{([^}]+)\}", lambda m: path(m.group(1)), a) for a in args]
        r = run(*argv)
        what = f"m47qv-setup {' '.join(args)}"
        check(r.returncode == status, f"{what}: exit {r.returncode}, not {status}: {r.stderr}")
        check(re.search(out, r.stdout) is not None, f"{what}: standard output {r.stdout[:400]!r} !~ {out!r}")
        check(re.search(err, r.stderr) is not None, f"{what}: standard error {r.stderr[:400]!r} !~ {err!r}")

    # diff names every setting that set changed, and nothing else.
    r = run("diff", path("defaults.set"), path("changed.set"))
    differing = {line.split(":")[0] for line in r.stdout.splitlines()}
    check(differing == set(names) - NOT_SETTABLE, f"diff after setting every setting: {sorted(differing ^ (set(names) - NOT_SETTABLE))}")

    # --json: one object, the settings by name in the table's order, no NaN even for garbage.
    for name in ("defaults.set", "changed.set", "garbage.set", "short.set"):
        r = run("show", "--json", path(name))
        try:
            doc = json.loads(r.stdout, parse_constant=no_json_constants)
        except ValueError as e:
            check(False, f"show --json {name}: {e}: {r.stdout[:300]!r}")
            continue
        check(r.returncode == 0 and list(doc) == ["file", "size", "note", "settings"], f"show --json {name}: {list(doc)}")
        check(list(doc["settings"]) == names, f"show --json {name}: the settings are not the list's")
        check(doc["settings"]["password"]["value"] in ("(default)", "(set)"), f"show --json {name}: the password")
        if name == "defaults.set":
            s = doc["settings"]
            check(doc["size"] == 568 and doc["note"] is None, f"show --json defaults: {doc['size']} {doc['note']}")
            check(s["spType[1]"] == {"value": 0, "text": "Off", "unit": "", "screen": 8, "group": "setpoints",
                                     "range": "0 Off, 1 High, 2 Low, 3 USP", "allowed": True, "meaning": "SP1: type"},
                  f"show --json spType[1]: {s['spType[1]']}")
            check(s["sensorCal[1]"]["value"] == 0.1 and s["setTemp[1]"]["unit"] == "°C" and
                  s["displayPage"]["screen"] is None, "show --json: sensorCal[1], setTemp[1], displayPage")
        if name == "short.set":
            check(doc["size"] == 100 and "100 bytes" in doc["note"], f"show --json short: {doc['note']}")

    # A refused set writes nothing: the file stays byte-identical, and no temporary is left.
    REFUSED = [
        ("defaults.set", ["spType[1]=High", "relayDelay[1]=5000"], r"relayDelay\[1\] takes a whole number 0\.\.999 s"),
        ("defaults.set", ["password=12345"], r"m47qv-passwd"),
        ("defaults.set", ["spValue[1]=1.234567"], r"the nearest it holds is 1\.235"),
        ("defaults.set", ["nosuch=1"], r"no setting is named 'nosuch'"),
        ("defaults.set", ["measUnit[1]=DegC"], r"does not go with measUnit\[1\]"),
        ("defaults.set", ["isoPotential[1]=6"], r"no screen edits isoPotential\[1\]"),
        ("defaults.set", ["spType[1]"], r"is not NAME=VALUE"),
        ("short.set", ["spType[1]=High"], r"holds 100 bytes, not 568: set rewrites only a whole record"),
        ("long.set", ["spType[1]=High"], r"holds 578 bytes"),
        ("empty.set", ["spType[1]=High"], r"holds 0 bytes"),
        ("text.set", ["spType[1]=High"], r"holds 28 bytes"),
        ("garbage.set", ["aoutCount4mA[0]=qq"], r"takes a count"),
    ]
    for name, assignments, message in REFUSED:
        before = read(name)
        listing = sorted(os.listdir(d))
        r = run("set", path(name), *assignments)
        what = f"set {name} {' '.join(assignments)}"
        check(r.returncode == 2, f"{what}: exit {r.returncode}")
        check(re.search(message, r.stderr) is not None, f"{what}: {r.stderr!r}")
        check(r.stdout == "", f"{what}: printed {r.stdout!r}")
        check(read(name) == before, f"{what}: the file changed")
        check(sorted(os.listdir(d)) == listing, f"{what}: left {sorted(set(os.listdir(d)) - set(listing))}")
    r = run("set", path("missing.set"), "spType[1]=High")
    check(r.returncode == 2 and not os.path.exists(path("missing.set")), f"set on a missing file: {r.returncode}")
    r = run("set", path("defaults.set"))
    check(r.returncode == 2 and "usage:" in r.stderr, f"set without assignments: {r.returncode}")

    # A good set changes those bytes only, keeps the file's mode, and shows what was set.
    write("one.set", defaults)
    os.chmod(path("one.set"), 0o640)
    r = run("set", path("one.set"), "spType[1]=High", "spValue[1]=1.5K")
    check(r.returncode == 0, f"set spType[1] spValue[1]: {r.returncode} {r.stderr}")
    check(os.stat(path("one.set")).st_mode & 0o777 == 0o640, "set changed the file's mode")
    r = run("diff", path("defaults.set"), path("one.set"))
    check(r.returncode == 1 and r.stdout == "spValue[1]: 0 -> 1500\nspType[1]: 0 (Off) -> 1 (High)\n",
          f"diff after set: {r.stdout!r}")
    check(sum(a != b for a, b in zip(defaults, read("one.set"))) <= 8 + 4, "set changed more than two settings' bytes")

for f in failures:
    print("FAIL", f)
print(f"m47qv-setup: {len(failures)} failures")
sys.exit(1 if failures else 0)
