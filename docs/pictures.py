#!/usr/bin/env python3
"""Writes the guide's pictures of the display (docs/pictures/*.png) from the scripts beside
them (docs/pictures/*.m47), or checks that the committed pictures are what they produce.

    pictures.py RUNNER            write docs/pictures/*.png
    pictures.py RUNNER --check    exit 1 when a picture differs, is missing or is stale

Each script runs in m47qv-script (RUNNER) from a first start, in a fresh directory, with the
clock the menu map uses; its `png NAME display` commands write the pictures there. The check
compares pixels (ImageMagick's compare), not file bytes, so another zlib's compression of the
same picture passes. It also checks that every picture the guide shows exists.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "pictures")
GUIDE = os.path.join(HERE, "guide.md")
EPOCH = "1700000000"


def produce(runner, work):
    """Runs every script in its own directory under `work`; returns {name: path}."""
    made = {}
    for script in sorted(glob.glob(os.path.join(PICTURES, "*.m47"))):
        run_dir = os.path.join(work, os.path.basename(script))
        os.mkdir(run_dir)
        subprocess.run([runner, "--dir", run_dir, "--out", run_dir, "--epoch", EPOCH, script], cwd=run_dir, check=True,
                       stdout=subprocess.DEVNULL)
        for png in glob.glob(os.path.join(run_dir, "*.png")):
            name = os.path.basename(png)
            if name in made:
                sys.exit(f"pictures.py: {name} is written by two scripts")
            made[name] = png
    return made


def same_pixels(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return result.returncode == 0


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--check"):
        sys.exit(__doc__)
    runner = os.path.abspath(sys.argv[1])
    check = len(sys.argv) == 3
    with tempfile.TemporaryDirectory() as work:
        made = produce(runner, work)
        committed = {os.path.basename(p) for p in glob.glob(os.path.join(PICTURES, "*.png"))}
        if not check:
            for name in committed - made.keys():
                os.remove(os.path.join(PICTURES, name))
            for name, path in made.items():
                shutil.copyfile(path, os.path.join(PICTURES, name))
            print(f"pictures.py: wrote {len(made)} pictures in {PICTURES}")
            return
        faults = [f"{name}: not written by any script (stale)" for name in sorted(committed - made.keys())]
        for name, path in sorted(made.items()):
            if name not in committed:
                faults.append(f"{name}: written by a script but not committed")
            elif not same_pixels(path, os.path.join(PICTURES, name)):
                faults.append(f"{name}: differs from what its script draws")
        with open(GUIDE, encoding="utf-8") as f:
            for shown in re.findall(r"\]\(pictures/([^)]+\.png)\)", f.read()):
                if shown not in made:
                    faults.append(f"guide.md shows pictures/{shown}, which no script writes")
        for fault in faults:
            print("pictures.py:", fault)
        if faults:
            print("pictures.py: run `make docs` to write the pictures again")
            sys.exit(1)


if __name__ == "__main__":
    main()
