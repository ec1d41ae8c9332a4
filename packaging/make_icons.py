#!/usr/bin/env python3
"""Draws the Linux app's icon at the sizes a desktop looks for, from the 32 x 32 pixel
picture packaging/m47qv.png (the pixels of res/M47QV.ico):

  packaging/icons/NxN/m47qv.png   for N in 32, 64, 128, 256: each pixel an N/32 square
                                  (ImageMagick, nearest neighbour, no date chunks)
  packaging/icons/scalable/m47qv.svg   the same pixels as squares of an SVG

The output is committed, so that no build needs ImageMagick; run this again after a change
to m47qv.png (needs ImageMagick's convert):

  python3 packaging/make_icons.py
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "m47qv.png")
SIZES = (32, 64, 128, 256)


def convert():
    # /usr/bin first: another convert earlier in PATH may be a stand-in.
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.path.exists(candidate):
            return candidate
    sys.exit("make_icons.py: ImageMagick's convert is needed")


def pixels():
    """The source's pixels as rows of '#RRGGBB' strings, None where transparent."""
    text = subprocess.run([convert(), SOURCE, "txt:-"], check=True, capture_output=True, text=True).stdout
    lines = text.splitlines()
    width, height = (int(v) for v in re.match(r"# ImageMagick pixel enumeration: (\d+),(\d+),", lines[0]).groups())
    rows = [[None] * width for _ in range(height)]
    for line in lines[1:]:
        m = re.match(r"(\d+),(\d+): .*#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?", line)
        x, y, rgb, alpha = int(m.group(1)), int(m.group(2)), m.group(3), m.group(4)
        if alpha is None or int(alpha, 16) >= 128:
            rows[y][x] = "#" + rgb.lower()
    return width, height, rows


def svg(width, height, rows):
    """One rectangle per run of a colour along a row."""
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">']
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            colour = row[x]
            run = 1
            while x + run < width and row[x + run] == colour:
                run += 1
            if colour is not None:
                out.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="{colour}"/>')
            x += run
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    for n in SIZES:
        directory = os.path.join(HERE, "icons", f"{n}x{n}")
        os.makedirs(directory, exist_ok=True)
        subprocess.run([convert(), SOURCE, "-filter", "point", "-resize", f"{n}x{n}", "-strip",
                        "-define", "png:exclude-chunks=date,time", os.path.join(directory, "m47qv.png")], check=True)
    width, height, rows = pixels()
    directory = os.path.join(HERE, "icons", "scalable")
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "m47qv.svg"), "w") as f:
        f.write(svg(width, height, rows))


if __name__ == "__main__":
    main()
