#!/usr/bin/env python3
"""Writes the user guide's procedures from their scenarios, tests/scenarios/procedure_*.m47,
which the tests run as any scenario (so a change of the instrument that breaks a procedure
fails the build, and the guide's text and pictures are made from the same file).

    procedures.py RUNNER [GUIDE]
    procedures.py RUNNER --check GUIDE

A procedure's scenario starts with "# Procedure: its title" and a few comment lines that
introduce it; each `say "TEXT"` begins a step, TEXT being what the step tells the
technician. A step lists the keys pressed until the next `say` (with waits and the
trainer's process changes) and shows the display as it is at the step's end: the script
runs in m47qv-script (RUNNER) with a `png` line added there, writing
docs/procedures/NAME-N.png. The text goes between the procedures' marker lines in GUIDE.
With --check nothing is written; it exits 1 when the text or a picture (by pixels) is not
what the scenarios give now.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(os.path.dirname(HERE), "tests", "scenarios")
OUT_DIR = os.path.join(HERE, "procedures")
BEGIN = "<!-- procedures: written by docs/procedures.py from tests/scenarios/procedure_*.m47, do not edit by hand -->"
END = "<!-- end of the procedures -->"


def parse(path):
    """(title, intro lines, steps, script lines with a png line at each step's end)."""
    name = os.path.splitext(os.path.basename(path))[0]
    lines = open(path, encoding="utf-8").read().splitlines()
    m = re.fullmatch(r"# Procedure: (.+)", lines[0])
    if not m:
        sys.exit(f"procedures.py: {path} does not start with '# Procedure: title'")
    title = m.group(1)
    intro = []
    for line in lines[1:]:
        if not line.startswith("# "):
            break
        intro.append(line[2:])
    steps = []  # [text, [actions], picture]
    script = []

    def close_step():
        if steps and steps[-1][2] is None:
            picture = f"{name}-{len(steps)}.png"
            steps[-1][2] = picture
            script.append(f"png {picture} display")

    for line in lines:
        if line.startswith("#"):
            continue
        word = line.split()[0] if line.strip() else ""
        if word == "say":
            close_step()
            steps.append([re.fullmatch(r'say "(.*)"( \d+)?', line).group(1), [], None])
        elif word == "quit":
            close_step()
        elif steps and steps[-1][2] is None:
            if word == "press":
                steps[-1][1].append(line.split()[1])
            elif word == "tick":
                n = line.split()[1] if len(line.split()) > 1 else "1"
                steps[-1][1].append(f"wait {n} s")
            elif word in ("process", "fault"):
                steps[-1][1].append(f"the trainer: `{line}`")
        script.append(line)
    return name, title, intro, steps, script


def actions_text(actions):
    """Presses in a row of the same key as one "KEY ×N"; the keys bold."""
    out = []
    for a in actions:
        if out and out[-1][0] == a:
            out[-1][1] += 1
        else:
            out.append([a, 1])
    words = []
    for a, n in out:
        shown = a if (a.startswith("wait") or a.startswith("the trainer")) else f"**{a}**"
        words.append(shown + (f" ×{n}" if n > 1 else ""))
    return ", ".join(words)


def produce(runner, work):
    """Runs every procedure; returns ([(name, title, intro, steps)], {picture: path})."""
    procedures, made = [], {}
    for path in sorted(glob.glob(os.path.join(SCENARIOS, "procedure_*.m47"))):
        name, title, intro, steps, script = parse(path)
        run_dir = os.path.join(work, name)
        os.mkdir(run_dir)
        args = []
        for line in open(path, encoding="utf-8"):
            if line.startswith("#! args "):
                args += line.split()[2:]
        subprocess.run([runner, "--dir", run_dir, "--out", run_dir, *args], input="\n".join(script) + "\n", text=True,
                       check=True, stdout=subprocess.DEVNULL)
        for _, _, picture in steps:
            made[picture] = os.path.join(run_dir, picture)
        procedures.append((name, title, intro, steps))
    return procedures, made


def guide_text(procedures):
    lines = [BEGIN, ""]
    for name, title, intro, steps in procedures:
        lines += [f"### {title[0].upper() + title[1:]}", "", " ".join(intro), "",
                  f"(From the scenario tests/scenarios/{name}.m47, which the tests run.)", ""]
        for i, (text, actions, picture) in enumerate(steps, 1):
            lines.append(f"{i}. {text}")
            if actions:
                lines += ["", f"   Keys: {actions_text(actions)}"]
            lines += ["", f"   ![Step {i}](procedures/{picture})", ""]
    lines.append(END)
    return "\n".join(lines) + "\n"


def same_pixels(a, b):
    return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True).returncode == 0


def main():
    args = sys.argv[1:]
    if len(args) not in (1, 2, 3) or (len(args) == 3 and args[1] != "--check"):
        sys.exit(__doc__)
    runner = os.path.abspath(args[0])
    check = len(args) == 3
    guide = args[2] if check else (args[1] if len(args) == 2 else None)
    with tempfile.TemporaryDirectory() as work:
        procedures, made = produce(runner, work)
        text = guide_text(procedures)
        if guide is None:
            sys.stdout.write(text)
            return
        old = open(guide, encoding="utf-8").read()
        start, end = old.index(BEGIN), old.index(END) + len(END) + 1
        new = old[:start] + text + old[end:]
        committed = set(os.listdir(OUT_DIR)) if os.path.isdir(OUT_DIR) else set()
        if check:
            faults = []
            if new != old:
                faults.append(f"{guide}: the procedures are not what their scenarios give now")
            for picture, path in sorted(made.items()):
                if picture not in committed or not same_pixels(path, os.path.join(OUT_DIR, picture)):
                    faults.append(f"procedures/{picture}: not what its scenario draws now")
            for stale in sorted(committed - made.keys()):
                faults.append(f"procedures/{stale}: written by no procedure (stale)")
            for fault in faults:
                print("procedures.py:", fault)
            if faults:
                print("procedures.py: run `make docs` to write them again")
                sys.exit(1)
            return
        os.makedirs(OUT_DIR, exist_ok=True)
        for stale in committed - made.keys():
            os.remove(os.path.join(OUT_DIR, stale))
        for picture, path in made.items():
            shutil.copyfile(path, os.path.join(OUT_DIR, picture))
        with open(guide, "w", encoding="utf-8") as f:
            f.write(new)
        print(f"procedures.py: {len(procedures)} procedures, {len(made)} pictures in {OUT_DIR}")


if __name__ == "__main__":
    main()
