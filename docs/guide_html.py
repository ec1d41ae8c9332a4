#!/usr/bin/env python3
"""Renders the user guide docs/guide.md as HTML (docs/guide.html) with pandoc, or checks
that the committed HTML is what pandoc renders from the guide now.

    guide_html.py           write docs/guide.html
    guide_html.py --check   exit 1 when docs/guide.html is not what the guide gives now;
                            exit 77 (skipped) without pandoc

The HTML links to the guide's pictures and lessons by the same relative paths as the
guide, so it is installed beside them (the Debian package's /usr/share/doc/m47qv, the web
page's build, beside M47QV.exe).
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GUIDE = os.path.join(HERE, "guide.md")
HTML = os.path.join(HERE, "guide.html")
STYLE = os.path.join(HERE, "guide-style.html")
TITLE = "M47QV simulator: the user guide"


def render():
    return subprocess.run(["pandoc", "--from", "gfm", "--to", "html5", "--standalone", "--toc", "--toc-depth", "3",
                           "--metadata", f"pagetitle={TITLE}", "--metadata", "lang=en", "--include-in-header", STYLE,
                           GUIDE], capture_output=True, text=True, check=True).stdout


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        sys.exit(__doc__)
    if shutil.which("pandoc") is None:
        print("guide_html.py: pandoc is not installed")
        sys.exit(77 if check else 1)
    html = render()
    if check:
        old = open(HTML, encoding="utf-8").read() if os.path.exists(HTML) else ""
        if old != html:
            print("guide_html.py: docs/guide.html is not what docs/guide.md gives now; run `make docs`")
            sys.exit(1)
        return
    with open(HTML, "w", encoding="utf-8") as f:
        f.write(html)
    print(f"guide_html.py: wrote {HTML}")


if __name__ == "__main__":
    main()
