#!/usr/bin/env python3
"""The web page's figures, in headless Chromium (Debian's chromium, driven over the DevTools
pipe as the browser tests do, tests/e2e/web_cdp.py):

    web.py [--seconds 30] [--runs 5] WEB_DIR

size         index.html, m47qv.js and m47qv.wasm as served, and js + wasm compressed with
             gzip at level 9 (what a server that compresses sends); then every file of the
             site (the lessons, the icons, the manifest, the service worker too), which the
             service worker fetches once to keep for offline use.
first paint  From the start of the navigation to the first picture in the canvas (the first
             putImageData, with the first start-up line), and the browser's own first-paint
             time; a fresh browser and profile each run; the median and the range.
idle         After the start-up lines and a few cycles, the menus closed: the page's main
             thread busy time over --seconds (Performance.getMetrics, TaskDuration), and
             the CPU time of the renderer process and of every process of the browser
             (utime + stime, /proc/PID/stat), each as a percentage of one core; then the
             same for an empty page (about:blank), what the browser costs by itself.

Benchmarks are not tests: this prints figures and checks nothing.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from web_cdp import Browser, Server, find_chromium  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def tree(root):
    """root and every process below it."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(name))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS
    except OSError:
        return 0.0


def is_renderer(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"--type=renderer" in f.read()
    except OSError:
        return False


def sizes(web):
    print("size (bytes)")
    total, packed = 0, 0
    for name in ("index.html", "m47qv.js", "m47qv.wasm"):
        with open(os.path.join(web, name), "rb") as f:
            data = f.read()
        z = len(gzip.compress(data, compresslevel=9))
        print("  %-11s %8d   gzip -9 %8d" % (name, len(data), z))
        if name != "index.html":
            total += len(data)
            packed += z
    print("  %-11s %8d   gzip -9 %8d" % ("js + wasm", total, packed))
    # Everything the site holds: what the service worker fetches once for offline use.
    site, site_packed = 0, 0
    for root, _, names in os.walk(web):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            site += len(data)
            site_packed += len(gzip.compress(data, compresslevel=9))
    print("  %-11s %8d   gzip -9 %8d" % ("whole site", site, site_packed))


def open_page(server, chromium):
    b = Browser(chromium, 1280, 800)
    b.page("Page.enable")
    b.page("Emulation.setDeviceMetricsOverride", width=1280, height=800, deviceScaleFactor=1, mobile=False)
    b.navigate(server.base + "index.html")
    return b


def first_paint(server, chromium, runs):
    ours, browsers = [], []
    for _ in range(runs):
        b = open_page(server, chromium)
        b.wait_for("window.m47 && m47.firstPaintMs() !== null", timeout=30)
        ours.append(b.evaluate("m47.firstPaintMs()"))
        browsers.append(b.evaluate("(performance.getEntriesByName('first-paint')[0] || {}).startTime || 0"))
        b.close()
    print("first paint (ms from the navigation's start), %d runs: median, min..max" % runs)
    print("  the panel's first picture  %7.1f   %.1f..%.1f" % (statistics.median(ours), min(ours), max(ours)))
    print("  the browser's first-paint  %7.1f   %.1f..%.1f" % (statistics.median(browsers), min(browsers), max(browsers)))


def idle(server, chromium, seconds, blank=False):
    """The page's idle figures; with blank, an empty page's, for what the browser itself costs."""
    if blank:
        b = Browser(chromium, 1280, 800)
        b.page("Page.enable")
        b.navigate("about:blank")
    else:
        b = open_page(server, chromium)
        b.evaluate("m47.ready")
    time.sleep(7)  # a few cycles
    b.page("Performance.enable")

    def task_seconds():
        return {m["name"]: m["value"] for m in b.page("Performance.getMetrics")["metrics"]}["TaskDuration"]

    processes = tree(b.process.pid)
    renderers = [p for p in processes if is_renderer(p)]
    t0, task0 = time.monotonic(), task_seconds()
    renderer0 = sum(cpu_seconds(p) for p in renderers)
    all0 = sum(cpu_seconds(p) for p in processes)
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    task1 = task_seconds()
    renderer1 = sum(cpu_seconds(p) for p in renderers)
    all1 = sum(cpu_seconds(p) for p in tree(b.process.pid))
    state = "an empty page" if blank else "menus closed; " + b.evaluate("m47.stateLine()")
    b.close()
    print("idle over %.0f s (%s), %% of one core" % (elapsed, state))
    print("  the page's main thread (TaskDuration)  %6.2f %%" % (100 * (task1 - task0) / elapsed))
    print("  the renderer process (/proc)           %6.2f %%" % (100 * (renderer1 - renderer0) / elapsed))
    print("  every process of the browser (/proc)   %6.2f %%" % (100 * (all1 - all0) / elapsed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--runs", type=int, default=5)
    a = parser.parse_args()
    chromium = find_chromium()
    if chromium is None:
        print("no chromium: scripts/install-deps.sh installs it")
        return 1
    sizes(a.web)
    server = Server(a.web)
    try:
        first_paint(server, chromium, a.runs)
        idle(server, chromium, a.seconds)
        idle(server, chromium, a.seconds, blank=True)
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
