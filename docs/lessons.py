#!/usr/bin/env python3
"""Renders each lesson of docs/lessons as a sequence of PNG frames and an animated GIF.

    lessons.py RUNNER FRAMES_DIR

For every docs/lessons/NAME.m47, m47qv-script (RUNNER) plays it from a first start with
--frames FRAMES_DIR/NAME (a picture of the window with the caption bar after every press,
say and wait), and ImageMagick joins the pictures into docs/lessons/NAME.gif, each shown
for as long as the instrument's clock ran until the next one (between MIN_DELAY and
MAX_DELAY hundredths of a second), at the Linux app's natural size (SIZE).
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LESSONS = os.path.join(HERE, "lessons")
EPOCH = "1700000000"
SIZE = "801x531"  # the panel's natural client area, as the Linux app opens at 1x
MIN_DELAY, MAX_DELAY, LAST_DELAY = 30, 400, 400


def render(runner, lesson, frames):
    if os.path.isdir(frames):
        shutil.rmtree(frames)
    os.makedirs(frames)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([os.path.abspath(runner), "--dir", work, "--epoch", EPOCH, "--size", SIZE, "--frames", frames, lesson],
                       check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(frames, "frames.txt"), encoding="ascii") as f:
        shots = [(name, int(ms)) for name, ms in (line.split() for line in f)]
    args = ["convert"]
    for i, (name, ms) in enumerate(shots):
        delay = LAST_DELAY if i + 1 == len(shots) else (shots[i + 1][1] - ms) // 10
        args += ["-delay", str(max(MIN_DELAY, min(MAX_DELAY, delay))), os.path.join(frames, name)]
    gif = os.path.splitext(lesson)[0] + ".gif"
    args += ["-layers", "Optimize", "-loop", "0", gif]
    subprocess.run(args, check=True)
    return gif, len(shots)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    runner, out = sys.argv[1], sys.argv[2]
    for lesson in sorted(glob.glob(os.path.join(LESSONS, "*.m47"))):
        name = os.path.splitext(os.path.basename(lesson))[0]
        gif, count = render(runner, lesson, os.path.join(out, name))
        print(f"lessons.py: {name}: {count} frames in {os.path.join(out, name)}, {gif} ({os.path.getsize(gif)} bytes)")


if __name__ == "__main__":
    main()
