#!/usr/bin/env python3
"""Writes the menu map of docs/guide.md: every function key and every entry of its list,
the chain of screens that OK walks through from there, and each screen's first line.

    menu_map.py RUNNER DATA [GUIDE]
    menu_map.py RUNNER DATA --check GUIDE

It drives m47qv-script (RUNNER) from a first start: for each way in, the key, UP to the
entry, then OK again and again, with `show` and `state` after every key; a screen is
recorded with the line it shows when it is entered and its underline (cursor column and
blinking length). Each screen is named as the screen table names it (DATA is
m47qv-guide-data, which prints the table) and linked to its section of the guide's screen
reference. With GUIDE, the text between the map's two marker lines in that file is
replaced; without, the map is printed; with --check, it exits 1 when the guide's map is not
the one a new run writes (make docs writes it). The map is what the screens do, so a screen
added or changed shows here at the next run.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

BEGIN = "<!-- menu map: written by docs/menu_map.py, do not edit by hand -->"
END = "<!-- end of the menu map -->"

# The ways in: a function key, how many UP presses choose the entry of its list, and what
# the entry is called in the map. A key whose first screen is not a list has one way in.
WAYS = [
    ("MEASURE", [[]]),
    ("SETPOINT", [[]]),
    ("RELAYS", [[]]),
    ("OUTPUTS", [[], ["UP"]]),
    ("CALIBRATE", [[], ["UP"], ["UP", "UP"], ["UP", "UP", "UP"]]),
    ("MENUS", [["UP"] * n for n in range(1, 14)] + [["UP"] * 6 + ["OK", "UP"]]),
]
OK_PRESSES = 12

# Screens that are never current: they act and pass on at once.
PASSING = {
    0: "leaves the menus (\" Exiting Menus \"); every key that leaves a screen without OK comes here",
    19: "Change Password: asks for the password (99), then the new one (20)",
    26: "Set/Clr Lockout: asks for the password (99), then the lockout flags (27)",
    52: "the function keys' router: a key whose lockout flag is set (with the master flag) goes to the password screen first",
}


def run(runner, keys):
    with tempfile.TemporaryDirectory() as work:
        script = "tick\n" + "".join(f"press {k}\nshow\nstate\n" for k in keys) + "quit\n"
        out = subprocess.run([runner, "--dir", work, "--epoch", "1700000000"], input=script, text=True,
                             capture_output=True, check=True).stdout.splitlines()
    steps = []
    for shown, state in zip(out[0::2], out[1::2]):
        d = re.fullmatch(r'display "(.*)" cursor=(\d+) blink=(\d+) shown=\d', shown)
        s = re.match(r"menus=(\d+) screen=(\d+)", state)
        steps.append((d.group(1), int(d.group(2)), int(d.group(3)), int(s.group(1)), int(s.group(2))))
    return steps


def screen_names(program):
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run([program, work], capture_output=True, text=True, check=True).stdout
    return {s["number"]: s["name"] for s in json.loads(out)["screens"]}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    runner = sys.argv[1]
    names = screen_names(sys.argv[2])
    del sys.argv[2]
    screens = {}  # number -> (line, cursor, blink)
    rows = []
    for key, entries in WAYS:
        for entry in entries:
            steps = run(runner, [key] + entry + ["OK"] * OK_PRESSES)
            chain = []
            for line, cursor, blink, in_menus, screen in steps:
                if in_menus == 0:
                    break
                if chain and chain[-1] == screen:
                    continue
                chain.append(screen)
                screens.setdefault(screen, (line, cursor, blink))
            rows.append((key, steps[len(entry)][0].strip() if entry else "", chain))
    lines = [BEGIN, "", "| key | entry | screens, in the order OK goes through them |", "|---|---|---|"]
    for key, entry, chain in rows:
        lines.append(f"| {key} | {entry} | {' → '.join(f'[{names[s]}](#screen-{s}) ({s})' for s in chain)} |")
    lines += ["", "| screen | the line it shows when it is entered | underline: column, blinking characters | name |",
              "|---|---|---|---|"]
    for number in sorted(set(screens) | set(PASSING)):
        if number in PASSING:
            lines.append(f"| {number} | ({PASSING[number]}) | | {names[number]} |")
            continue
        line, cursor, blink = screens[number]
        shown = '`"' + line.replace("|", "\\|") + '"`'
        underline = f"{cursor}, {blink}" if cursor else "none"
        lines.append(f"| {number} | {shown} | {underline} | [{names[number]}](#screen-{number}) |")
    lines += ["", END]
    text = "\n".join(lines) + "\n"
    if len(sys.argv) < 3:
        sys.stdout.write(text)
        return
    check = sys.argv[2] == "--check"
    guide = sys.argv[3] if check else sys.argv[2]
    with open(guide, encoding="utf-8") as f:
        old = f.read()
    start, end = old.index(BEGIN), old.index(END) + len(END) + 1
    new = old[:start] + text + old[end:]
    if check:
        if new != old:
            sys.stderr.write(f"{guide}: the menu map is not what the screens show now; run make docs\n")
            sys.exit(1)
        return
    with open(guide, "w", encoding="utf-8") as f:
        f.write(new)


if __name__ == "__main__":
    main()
