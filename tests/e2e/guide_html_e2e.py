#!/usr/bin/env python3
"""The user guide in HTML as a reader gets it: in a directory that holds guide.html (the
source tree's docs/, the web build), every link and picture of the guide names a file of
that directory or a place in the guide (tests/support/guide_links.py); served on 127.0.0.1
and opened in headless Chromium, every picture loads (complete, naturalWidth > 0), the
screen reference and the procedures are there, a link to a screen lands on its section,
and a screenshot of the top and of a screen's section is written to OUT_DIR (and is not a
blank page). A web build's index.html links to the guide.

usage: guide_html_e2e.py DIR OUT_DIR

Exit status 77 (skipped) when Chromium or DIR/guide.html is missing; under CI (CI set)
that is a failure.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from guide_links import broken_links, html_links  # noqa: E402
from web_cdp import Browser, Server, find_chromium  # noqa: E402

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return ok


def colours(png):
    """How many colours a picture has: a blank or failed page has one or two."""
    r = subprocess.run(["convert", png, "-format", "%k", "info:"], capture_output=True, text=True)
    return int(r.stdout.strip() or 0)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    directory, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    absent = 1 if os.environ.get("CI") else 77
    if find_chromium() is None or not os.path.exists(os.path.join(directory, "guide.html")):
        print(f"skipped: no Chromium or no {directory}/guide.html")
        return absent
    os.makedirs(out, exist_ok=True)

    for fault in broken_links(directory):
        check(False, fault)
    if os.path.exists(os.path.join(directory, "index.html")):
        check("guide.html" in html_links(os.path.join(directory, "index.html"))[0],
              "index.html does not link to guide.html")

    server = Server(directory)
    browser = Browser(find_chromium(), 1280, 900)
    try:
        browser.page("Page.enable")
        browser.page("Runtime.enable")
        browser.page("Emulation.setDeviceMetricsOverride", width=1280, height=900, deviceScaleFactor=1, mobile=False)
        browser.navigate(server.base + "guide.html")
        # Every picture, including those further down, loaded: each is fetched at load.
        browser.wait_for("Array.from(document.images).every(i => i.complete)", timeout=30)
        images = browser.evaluate(
            "JSON.stringify(Array.from(document.images).map(i => [i.getAttribute('src'), i.naturalWidth]))")
        images = json.loads(images)
        check(len(images) > 0, "the guide shows no pictures")
        for src, width in images:
            check(width > 0, f"the picture {src} did not load")
        headings = json.loads(browser.evaluate("JSON.stringify(Array.from(document.querySelectorAll('h2, h3')).map(h => h.textContent))"))
        for wanted in ("Procedures", "Screen reference", "Screen 8: Setpoint value", "Screen 99: Password"):
            check(wanted in headings, f"the guide has no heading '{wanted}'")
        top = os.path.join(out, "guide-top.png")
        browser.screenshot(top)
        check(colours(top) > 50, f"{top} looks blank")
        # A link to a screen's reference lands on it.
        browser.evaluate("document.querySelector('a[href=\"#screen-8\"]').click()")
        browser.wait_for("location.hash === '#screen-8'")
        # (+ 0: a -0 comes back from the protocol as no value)
        y = browser.evaluate("Math.round(document.getElementById('screen-8').getBoundingClientRect().top) + 0")
        check(y is not None and abs(y) < 50, f"the link to #screen-8 left its section at y={y}")
        section = os.path.join(out, "guide-screen-8.png")
        browser.screenshot(section)
        check(colours(section) > 20, f"{section} looks blank")
        print(f"screenshots: {top} {section}; {len(images)} pictures loaded")
    finally:
        browser.close()
        server.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
