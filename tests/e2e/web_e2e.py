#!/usr/bin/env python3
"""The web page in headless Chromium, as a user and a test see it: build/web served on
127.0.0.1, keys clicked (and tapped, and typed) where the panel's layout puts them, the
display read through the page's test hook (window.m47).

usage: web_e2e.py CASE WEB_DIR [M47QV_SCRIPT] [OUT_DIR]

  start           the start-up lines, then page 0; the keyboard; the key map
  same_as_script  scenario scripts clicked in the page on its virtual clock give the lines
                  m47qv-script gives for them, and the same M47SETUP.SET at their quit
  files           an edit saved when hidden and kept over a reload (pagehide), Download,
                  Load of a short file,
                  a save into full storage, Power off / on, Reset to factory settings
  damaged         stored entries the page did not write (not base64, cut short, empty,
                  longer), one file at a time: each reads as no file at start, Load and
                  reload, and Download gives the instrument's record
  damaged_full    the same with the storage full to the last byte
  fit             the panel fitted to desktop and phone sizes, portrait and landscape,
                  crisp at whole factors; a tap on a phone
  workbench       a ramp set in the Process panel (clicked and typed): the trend draws it
                  and relay 1 lights; the CSV log and the trend's CSV and picture downloaded
  lesson          the high-alarm lesson played from the page's list (faster by a click on
                  its bar and by F): its captions in order, the stored files byte for byte
                  the same after it, the instrument running on after Close; a lesson
                  chosen with its .SET plays, a bad one is refused with its line
  phone           upright at 390x844, every key at least 34 CSS pixels across, the lamps,
                  outputs and terminal under the keys, the workbench under the picture
  offline         after one visit the page starts and runs with the server gone
  screenshot      the page with serial output on and relay 1 lit, at desktop size with the
                  workbench and a ramp in its trend, and at phone size, into OUT_DIR
                  (m47qv-web.png, m47qv-web-phone.png)

Every case also checks that the page asked the server only for files of the site, its
three own among them, and that no request went anywhere but the server on 127.0.0.1;
files and the damaged cases, that the page threw nothing uncaught and logged no error.

Exit status 77 (skipped) when Chromium or the web build is missing; under CI (CI set) that
is a failure instead.
"""
import base64
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from web_cdp import Browser, Server, find_chromium  # noqa: E402
from setup_record import RECORD_SIZE, alarm_record, defaults_record  # noqa: E402

SKIP = 77
START_LINES = ["  8157  Ver3.3  ", " Please wait... "]
KEYS = {"MEASURE": 1101, "SETPOINT": 1102, "RELAYS": 1103, "OUTPUTS": 1104, "CALIBRATE": 1105, "MENUS": 1106,
        "UP": 1108, "RIGHT": 1109, "DOWN": 1110, "LEFT": 1111, "OK": 1112}
KEY_ARROWS = 1107
PAGE_FILES = ["/index.html", "/m47qv.js", "/m47qv.wasm"]
FILE_NAMES = ["M47SETUP.SET", "M47SYS.SET", "M47FPOS.POS"]
SETUP_ENTRY = "m47qv/M47SETUP.SET"
PAGE_OFFSET = 376  # displayPage in the record

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return ok


class Page:
    """The page in a browser of its own, with the network watched from the start."""

    def __init__(self, server, query="", width=1280, height=800, scale=1, mobile=False, profile=None):
        self.server = server
        self.browser = Browser(find_chromium(), width, height, profile=profile)
        b = self.browser
        b.page("Page.enable")
        b.page("Network.enable")
        b.page("Runtime.enable")
        # The page's viewport exactly, whatever the window's frame takes.
        b.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
               mobile=mobile)
        if mobile:
            b.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.url = server.base + "index.html" + query
        b.navigate(self.url)
        self.ready()

    def ready(self):
        self.browser.wait_for("window.m47 !== undefined")
        self.browser.evaluate("m47.ready")

    def eval(self, expression):
        return self.browser.evaluate(expression)

    def state(self):
        return dict(kv.split("=") for kv in self.eval("m47.stateLine()").split())

    def canvas_to_page(self, canvas, size, x, y):
        """The page point (CSS pixels) at the middle of pixel (x, y) of a canvas's picture, whose
        size the test hook's call `size` gives."""
        left, top, width, height, w, h = self.eval(
            "(() => { const r = document.getElementById(%r).getBoundingClientRect();"
            " const [w, h] = m47.%s(); return [r.left, r.top, r.width, r.height, w, h]; })()" % (canvas, size))
        return left + (x + 0.5) * width / w, top + (y + 0.5) * height / h

    def frame_to_page(self, fx, fy):
        """The page point at the middle of a pixel of the instrument's picture."""
        return self.canvas_to_page("panel", "frameSize", fx, fy)

    def key_point(self, name):
        """Where a click on a panel key lands: inside its arrow for the arrows, else the
        middle of its key window (src/panel/layout.cpp places them)."""
        key = KEYS[name]
        if KEY_ARROWS < key < KEYS["OK"]:
            fx, fy = self.eval("m47.pressPoint(%d)" % key)
        else:
            left, top, right, bottom = self.eval("m47.keyRect(%d)" % key)
            fx, fy = (left + right) // 2, (top + bottom) // 2
        return self.frame_to_page(fx, fy)

    def press(self, name, tap=False):
        x, y = self.key_point(name)
        if tap:
            self.browser.tap(x, y)
        else:
            self.browser.click(x, y)
        self.eval("m47.idle()")

    def element_point(self, selector):
        """The middle of an element, scrolled into view first when it is not."""
        return self.eval("(() => { const e = document.querySelector(%r); e.scrollIntoView({block: 'nearest'});"
                         " const r = e.getBoundingClientRect();"
                         " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % selector)

    def click_element(self, selector):
        x, y = self.element_point(selector)
        self.browser.click(x, y)

    def stored_setup(self):
        return self.stored("M47SETUP.SET")

    def stored(self, name):
        """A file's bytes as the page stored them, or None without its entry."""
        text = self.eval("localStorage.getItem(%r)" % ("m47qv/" + name))
        return None if text is None else base64.b64decode(text)

    def status(self):
        return self.eval("document.getElementById('status').textContent")

    def bench_to_page(self, bx, by):
        """The page point at the middle of a pixel of the workbench's picture."""
        return self.canvas_to_page("bench", "benchSize", bx, by)

    def click_bench(self, name):
        """A click in the middle of a control of the Process panel ("value 0", "ramp 0" ...)."""
        l, t, r, b = self.eval("m47.benchLayout()")[name]
        self.browser.click(*self.bench_to_page((l + r) // 2, (t + b) // 2))
        self.eval("m47.idle()")

    def type_keys(self, text):
        """Characters typed on the keyboard, one key each."""
        for ch in text:
            code = "Digit" + ch if ch.isdigit() else ("Period" if ch == "." else "Key" + ch.upper())
            for kind in ("rawKeyDown", "keyUp"):
                self.browser.page("Input.dispatchKeyEvent", type=kind, code=code, key=ch)
        self.eval("m47.idle()")

    def bench_colours(self, name):
        """The set of colours in a part of the workbench's picture, as (r, g, b)."""
        l, t, r, b = self.eval("m47.benchLayout()")[name]
        data = self.eval("m47.benchPixels(%d, %d, %d, %d)" % (l, t, r, b))
        return set(tuple(data[i:i + 3]) for i in range(0, len(data), 4))

    def wait_download(self, prefix, suffix, timeout=15):
        """The bytes of the file downloaded whose name has that prefix and suffix (removed after)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            names = os.listdir(self.downloads)
            done = [n for n in names if n.startswith(prefix) and n.endswith(suffix)]
            if done and not any(n.endswith(".crdownload") for n in names):
                path = os.path.join(self.downloads, done[0])
                with open(path, "rb") as f:
                    data = f.read()
                os.remove(path)
                return data
            time.sleep(0.1)
        check(False, "no download %s*%s (the page says %r)" % (prefix, suffix, self.status()))
        return b""

    def stored_entries(self):
        """Every entry of the page's storage."""
        return self.eval("Object.fromEntries(Object.keys(localStorage).map(k => [k, localStorage.getItem(k)]))")

    def errors(self, since=0):
        """What the page threw uncaught or logged as an error, from event `since` on."""
        found = []
        for e in self.browser.events_since(since):
            if e.get("method") == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                found.append(d.get("exception", {}).get("description") or d.get("text"))
            elif e.get("method") == "Runtime.consoleAPICalled" and e["params"].get("type") == "error":
                found.append(" ".join(str(a.get("value", a.get("description"))) for a in e["params"].get("args", [])))
        return found

    def allow_downloads(self, directory):
        self.downloads = directory
        os.makedirs(directory, exist_ok=True)
        self.browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=directory)

    def download(self):
        """Download M47SETUP.SET clicked: the file's bytes (b"" and a failure when none came)."""
        target = os.path.join(self.downloads, "M47SETUP.SET")
        if os.path.exists(target):
            os.remove(target)
        self.click_element("#download")
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if os.path.exists(target) and not any(n.endswith(".crdownload") for n in os.listdir(self.downloads)):
                with open(target, "rb") as f:
                    return f.read()
            time.sleep(0.1)
        check(False, "Download gave no M47SETUP.SET (the page says %r)" % self.status())
        return b""

    def line_count(self):
        return self.eval("m47.lines().length")

    def wait_restart(self, before):
        """Waits for a fresh start after `before` lines: its start-up lines, then its end."""
        self.browser.wait_for("m47.lines().length >= %d" % (before + 2), timeout=20)
        self.ready()
        lines = self.eval("m47.lines()")[before:]
        check(lines[:2] == START_LINES, "a fresh start shows the start-up lines, got %r" % lines[:2])

    def choose_files(self, input_id, paths):
        """Files picked in the page's file input of that id, as a user picks them."""
        node = self.browser.page("Runtime.evaluate", expression="document.getElementById(%r)" % input_id)
        self.browser.page("DOM.enable")
        self.browser.page("DOM.setFileInputFiles", files=paths, objectId=node["result"]["objectId"])

    def load_file(self, path):
        """Load M47SETUP.SET… with the file picked, and the fresh start after it."""
        before = self.line_count()
        self.choose_files("file", [path])
        self.wait_restart(before)

    def check_network(self, what):
        urls = [e["params"]["request"]["url"] for e in self.browser.events_named("Network.requestWillBeSent")]
        away = [u for u in urls if not (u.startswith(self.server.base) or u.startswith(("blob:", "data:")))]
        check(not away, "%s: requests away from %s: %r" % (what, self.server.base, away))

    def close(self):
        self.browser.close()


def site_files(web):
    """Every file of the site as a path the server is asked for ("/lessons/high-alarm.m47")."""
    out = set()
    for root, _, names in os.walk(web):
        for name in names:
            out.add("/" + os.path.relpath(os.path.join(root, name), web).replace(os.sep, "/"))
    return out


def check_requests(server, what):
    asked = set(p.split("?")[0] for p in server.requests)
    strays = sorted(asked - site_files(server.directory))
    check(not strays, "%s: the page asked the server for files the site does not hold: %r" % (what, strays))
    check(set(PAGE_FILES) <= asked, "%s: the page did not ask for its own files: %r" % (what, sorted(asked)))


# ---- the cases ---------------------------------------------------------------------------


def case_start(server, args):
    page = Page(server)
    lines = page.eval("m47.lines()")
    check(lines[:2] == START_LINES, "the start-up lines first, got %r" % lines[:2])
    # The first cycle comes a second after the start: page 0 of the readings.
    page.browser.wait_for("m47.lines().length >= 3", timeout=10)
    lines = page.eval("m47.lines()")
    check(len(lines[2]) == 16 and re.fullmatch(r"A\S+ +B\S+ *", lines[2]) is not None, "page 0 after the start-up lines, got %r" % lines[2])
    state = page.state()
    check(state["page"] == "0" and state["menus"] == "0", "at rest on page 0, got %r" % state)
    # The keyboard: F6 is MENUS, Enter OK, the arrows the arrows.
    page.browser.key("F6", "F6", 117)
    page.eval("m47.idle()")
    check(page.eval("m47.displayLine()") == "Menus use arrows", "F6 opens the menus, got %r" % page.eval("m47.displayLine()"))
    page.browser.key("ArrowUp", "ArrowUp", 38)
    page.eval("m47.idle()")
    check(page.eval("m47.displayLine()") == "Edit Sensor Cal ", "ArrowUp moves in the menus, got %r" % page.eval("m47.displayLine()"))
    # The mouse: the second press of a double click gives no key, as on the programs' keys.
    line = page.eval("m47.displayLine()")
    x, y = page.key_point("UP")
    page.browser.click(x, y, click_count=1)
    page.eval("m47.idle()")
    once = page.eval("m47.displayLine()")
    check(once != line, "a click on UP moves in the menus")
    page.browser.click(x, y, click_count=2)
    page.eval("m47.idle()")
    check(page.eval("m47.displayLine()") == once, "the double click's second press gives nothing")
    page.browser.click(x, y, click_count=1)
    page.eval("m47.idle()")
    check(page.eval("m47.displayLine()") != once, "a click after it moves again")
    # The key map tells keyboard users every key.
    rows = page.eval("[...document.querySelectorAll('#keymap tr')].map(r => r.innerText.replace(/\\s+/g, ' ').trim())")
    for want in ("F1 MEASURE MODE", "F6 MENUS", "Enter OK/NEXT"):
        check(want in rows, "the key map lists %r: %r" % (want, rows))
    page.check_network("start")
    page.close()


def run_script(runner, script_lines, epoch, size):
    """What m47qv-script prints for the script, and the M47SETUP.SET it leaves (or None)."""
    with tempfile.TemporaryDirectory() as d:
        result = subprocess.run([runner, "--dir", d, "--epoch", str(epoch), "--size", "%dx%d" % size, "-"],
                                input="\n".join(script_lines) + "\n", capture_output=True, text=True, timeout=120)
        setup = os.path.join(d, "M47SETUP.SET")
        record = open(setup, "rb").read() if os.path.exists(setup) else None
    if not check(result.returncode == 0, "m47qv-script failed: %s" % result.stderr):
        return [], None
    return result.stdout.splitlines(), record


def case_same_as_script(server, args):
    runner = args[0]
    epoch = 1700000000
    # Among them: menus and arrows, the clock's order, self-tests with their pauses, values
    # entered and read back (value_entry.cpp's parsing, strtod in the web build).
    scenarios = ["startup_and_menus", "clock_blink_and_tick", "diagnostics", "serial_output_saved",
                 "meter_cal_two_point_saved", "config_screens_saved"]
    for name in scenarios:
        path = os.path.join(HERE, "..", "scenarios", name + ".m47")
        with open(path, encoding="utf-8") as f:
            script = [l.split("#", 1)[0].strip() for l in f.read().splitlines()]
        script = [l for l in script if l]
        page = Page(server, "?clock=virtual&epoch=%d" % epoch)
        size = tuple(page.eval("m47.frameSize()"))
        expected, expected_record = run_script(runner, script, epoch, size)
        got = []
        for line in script:
            words = line.split()
            command = words[0]
            if command == "press":
                page.press(words[1])
            elif command in ("tick", "blink"):
                page.eval("m47.%s(%d)" % (command, int(words[1]) if len(words) > 1 else 1))
            elif command == "show":
                got.append(page.eval("m47.showLine()"))
            elif command == "state":
                got.append(page.eval("m47.stateLine()"))
            elif command == "quit":
                page.eval("m47.quit()")
                break
        if expected_record is not None:
            check(page.stored_setup() == expected_record, "%s: the page saved another M47SETUP.SET than the runner" % name)
        check(got == expected, "%s: the page's lines differ from m47qv-script's:\n  page   %r\n  script %r"
              % (name, got, expected))
        check(len(got) > 0, "%s: the scenario shows something" % name)
        page.check_network(name)
        page.close()


def case_files(server, args):
    work = tempfile.mkdtemp(prefix="m47-web-files-")
    profile = os.path.join(work, "profile")
    page = Page(server, profile=profile)
    b = page.browser
    b.wait_for("m47.lines().length >= 3", timeout=10)
    check(page.stored_setup() is None, "a first start saves nothing before its exit")

    # An edit (the page shown is part of the record), saved when the page is hidden (another
    # tab in front) with the instrument running on, and kept over a reload: pagehide runs
    # the exit sequence.
    page.press("DOWN")
    edited = page.state()["page"]
    check(edited != "0", "DOWN steps to another page")
    other = b.send("Target.createTarget", url="about:blank")["targetId"]
    b.send("Target.activateTarget", targetId=other)
    b.wait_for("document.visibilityState === 'hidden'")
    stored = b.wait_for("localStorage.getItem(%r)" % SETUP_ENTRY, timeout=5) and page.stored_setup()
    check(stored and struct.unpack_from("<i", stored, PAGE_OFFSET)[0] == int(edited),
          "hidden, the page saved the record with the page %s" % edited)
    b.send("Target.activateTarget", targetId=b.target)
    b.wait_for("document.visibilityState === 'visible'")
    page.press("UP")
    page.press("DOWN")
    check(page.state()["page"] == edited, "the instrument runs on after the page was hidden")
    b.page("Page.reload")
    page.ready()
    check(page.state()["page"] == edited, "the page %s is there after a reload, got %r" % (edited, page.state()))
    stored = page.stored_setup()
    check(stored is not None and len(stored) == RECORD_SIZE, "the exit sequence stored the record")
    check(stored is not None and struct.unpack_from("<i", stored, PAGE_OFFSET)[0] == int(edited),
          "the stored record holds the page")

    # Download: the record as it is now, 568 bytes.
    page.allow_downloads(os.path.join(work, "downloads"))
    download = page.download
    got = download()
    check(len(got) == RECORD_SIZE, "Download gives the %d-byte record, got %d bytes" % (RECORD_SIZE, len(got)))
    check(got == page.stored_setup(), "Download gives the stored record")

    # A save that the storage refuses (full, or switched off) fails whole: the old record
    # stays, and the page tells that the system file could not be saved. The write probe
    # (an empty entry) still succeeds, as on a full disk. Download gives the record the
    # instrument holds all the same.
    page.eval("(() => { const real = Storage.prototype.setItem; window.m47RealSetItem = real;"
              " Storage.prototype.setItem = function (k, v) { if (v !== '') throw new DOMException('full',"
              " 'QuotaExceededError'); return real.call(this, k, v); }; })()")
    before = page.stored_setup()
    page.press("DOWN")
    check(page.state()["page"] != edited, "DOWN steps on")
    got = download()
    check(page.stored_setup() == before, "a refused save leaves the old record whole")
    check(len(got) == RECORD_SIZE and got != before
          and struct.unpack_from("<i", got, PAGE_OFFSET)[0] == int(page.state()["page"]),
          "with the save refused, Download gives the instrument's record (page %s), not the stored one"
          % page.state()["page"])
    check("Unable To Save System Setup" in page.eval("document.getElementById('message').textContent"),
          "the page tells that the system file was not saved")
    # Off after an exit sequence the storage refused too: the record the instrument held.
    held = got
    page.eval("m47.quit()")
    check(download() == held and page.stored_setup() == before,
          "off after a refused exit, Download gives the record the instrument held")
    page.eval("Storage.prototype.setItem = window.m47RealSetItem")

    # Load (the first one with the instrument off), as a program reads M47SETUP.SET: a
    # file's first bytes, up to the record's 568, over the defaults. A 100-byte file
    # replaces the first 100 bytes and the edited page (further on) is the defaults' again;
    # a longer file gives its first 568; an empty one the defaults.
    defaults = defaults_record()
    short = bytearray(defaults[:100])
    struct.pack_into("<i", short, 4, 3)  # measUnit[1]: another unit
    longer = bytearray(defaults) + bytes(range(256)) * 2
    struct.pack_into("<i", longer, PAGE_OFFSET, 2)
    for what, content, record in [("a 100-byte file", bytes(short), bytes(short) + defaults[100:]),
                                  ("a 1080-byte file", bytes(longer), bytes(longer[:RECORD_SIZE])),
                                  ("an empty file", b"", defaults)]:
        path = os.path.join(work, "loaded.set")
        with open(path, "wb") as f:
            f.write(content)
        page.load_file(path)
        got = download()
        first_difference = next((i for i, (g, r) in enumerate(zip(got, record)) if g != r), min(len(got), len(record)))
        check(got == record, "Load of %s: the record differs from byte %d" % (what, first_difference))
        check(page.state()["page"] == str(struct.unpack_from("<i", record, PAGE_OFFSET)[0]),
              "Load of %s: the page is the record's" % what)

    # Power off / on: the exit sequence keeps an edit, then a fresh start.
    page.press("DOWN")
    edited = page.state()["page"]
    lines_before = page.line_count()
    page.click_element("#power")
    page.wait_restart(lines_before)
    check(page.state()["page"] == edited, "Power off / on keeps the page %s, got %r" % (edited, page.state()))

    # Reset to factory settings, after its confirmation: the files are gone, the defaults in force.
    page.click_element("#reset")
    b.wait_for("document.getElementById('confirm-reset').open")
    lines_before = page.line_count()
    page.click_element("#confirm-reset button[value=reset]")
    page.wait_restart(lines_before)
    check(page.state()["page"] == "0", "Reset: the defaults' page, got %r" % page.state())
    check(page.eval("Object.keys(localStorage).filter(k => k.startsWith('m47qv/'))") == [],
          "Reset removes the stored files")
    # Cancelled, it does nothing.
    page.press("DOWN")
    page.click_element("#reset")
    b.wait_for("document.getElementById('confirm-reset').open")
    lines_before = page.line_count()
    page.click_element("#confirm-reset button[value=cancel]")
    time.sleep(0.5)
    check(page.line_count() == lines_before and page.state()["page"] != "0", "a cancelled reset changes nothing")

    check(not page.errors(), "files: the page threw or logged errors: %r" % page.errors())
    page.check_network("files")
    page.close()


def service_password_record(digits, salt, iterations):
    """A valid M47SYS.SET (docs/system-file.md): the service password's one record."""
    key = hashlib.pbkdf2_hmac("sha256", digits.encode(), salt, iterations, 32)
    head = b"SVPW" + bytes([1, 1, 0, 0]) + struct.pack("<I", iterations) + salt + key
    return head + hashlib.sha256(head).digest()[:4]


def script_files(runner, files, keys):
    """The files m47qv-script leaves after `keys` and its quit, started with `files` in its
    directory."""
    with tempfile.TemporaryDirectory() as d:
        for name, content in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(content)
        script = "".join("press %s\n" % k for k in keys) + "quit\n"
        result = subprocess.run([runner, "--dir", d, "-"], input=script, capture_output=True, text=True, timeout=60)
        check(result.returncode == 0, "m47qv-script failed: %s" % result.stderr)
        out = {}
        for name in FILE_NAMES:
            path = os.path.join(d, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    out[name] = f.read()
        return out


# A good file of each kind, and a damaged entry in its place: text that is not base64, the
# good text cut at a group of four (so it still decodes, to fewer bytes), an empty entry,
# bytes past the file's end. All but the longer one are shorter than the file's entry, so
# that a full storage refuses the page's save over them.
GOOD_FILES = {
    "M47SETUP.SET": alarm_record(),
    "M47SYS.SET": service_password_record("24680", bytes(range(16)), 1000),
    "M47FPOS.POS": struct.pack("<11i", 44, 0, 1, -1, -1, -1, -1, 0, 0, 801, 531),
}
DAMAGES = [
    ("not base64", lambda good: "<not base64>"),
    ("cut short", lambda good: base64.b64encode(good).decode()[:len(base64.b64encode(good)) // 8 * 4]),
    ("empty", lambda good: ""),
    ("longer", lambda good: base64.b64encode(good + b"\0" * 8).decode()),
]

# Fills the page's storage until a write of a single character under a new key fails:
# chunks halved down to one character at each refusal.
FILL_STORAGE = """(() => {
  let size = 1 << 20, n = 0;
  while (size >= 1) {
    try { localStorage.setItem("filler/" + n, "x".repeat(size)); ++n; }
    catch (e) { if (e.name !== "QuotaExceededError") throw e; size >>= 1; }
  }
  try { localStorage.setItem("filler/last", "x"); return false; }
  catch (e) { return e.name === "QuotaExceededError"; }
})()"""
FREE_STORAGE = "Object.keys(localStorage).filter(k => k.startsWith('filler/')).forEach(k => localStorage.removeItem(k))"


def damaged_entries(server, runner, full):
    """Each file's entry damaged on its own (the others missing), with room in the storage or
    none: a start, DOWN and Download, a Load, a reload, each Download compared with the
    record m47qv-script holds after the same keys with that file missing; then, with room
    again, the exit sequence stores the three files, the system file the one in force. A good
    entry of each file is the control: read, not taken for a damaged one."""
    work = tempfile.mkdtemp(prefix="m47-web-damaged-")
    page = Page(server, profile=os.path.join(work, "profile"))
    page.allow_downloads(os.path.join(work, "downloads"))
    loaded = bytearray(defaults_record())
    struct.pack_into("<i", loaded, PAGE_OFFSET, 2)
    loaded_path = os.path.join(work, "loaded.set")
    with open(loaded_path, "wb") as f:
        f.write(loaded)
    expected = {}
    rows = [(name, damage, make(GOOD_FILES[name])) for name in FILE_NAMES for damage, make in DAMAGES]
    rows += [(name, "good", base64.b64encode(GOOD_FILES[name]).decode()) for name in FILE_NAMES]
    for name, damage, text in rows:
        what = "%s %s%s" % (name, damage, ", storage full" if full else "")
        as_files = {name: GOOD_FILES[name]} if damage == "good" else {}
        key = tuple(as_files)
        if key not in expected:
            expected[key] = (script_files(runner, as_files, ["DOWN"]), script_files(runner, as_files, []))
        after_down, at_start = expected[key]
        since = page.browser.event_count()

        # Off without saving, the entry put in place, a start from it.
        page.eval("m47.quit()")
        page.eval("localStorage.clear()")
        page.eval("localStorage.setItem(%s, %s)" % (json.dumps("m47qv/" + name), json.dumps(text)))
        if full:
            check(page.eval(FILL_STORAGE), "%s: the storage is full" % what)
        page.browser.page("Page.reload")
        page.ready()

        page.press("DOWN")
        got = page.download()
        check(got == after_down["M47SETUP.SET"], "%s: at start and after DOWN, Download gives %d bytes, not the"
              " record m47qv-script holds" % (what, len(got)))
        check("downloaded (568 bytes)" in page.status(), "%s: the page tells the download: %r" % (what, page.status()))

        # Load: with room, the loaded record; with none, the page tells it is not kept, and
        # the instrument starts again from what is stored. A full storage still takes a
        # save over an entry at least as long (the longer M47SETUP.SET).
        page.load_file(loaded_path)
        kept = not full or (name == "M47SETUP.SET" and len(text) >= len(base64.b64encode(loaded)))
        told = "Loaded loaded.set" if kept else "Unable to keep loaded.set"
        check(told in page.status(), "%s: after Load the page says %r" % (what, page.status()))
        want = bytes(loaded) if kept else at_start["M47SETUP.SET"]
        got = page.download()
        check(got == want, "%s: after Load, Download gives another record" % what)
        page.browser.page("Page.reload")
        page.ready()
        got = page.download()
        check(got == want, "%s: after a reload, Download gives another record" % what)

        # With room, the exit sequence writes the three files over whatever was stored.
        page.eval(FREE_STORAGE)
        page.eval("m47.quit()")
        check(page.stored("M47SETUP.SET") == got, "%s: the exit stores the record Download gave" % what)
        check(page.stored("M47SYS.SET") == at_start["M47SYS.SET"],
              "%s: the exit stores another M47SYS.SET than m47qv-script (the service password in force)" % what)
        placement = page.stored("M47FPOS.POS")
        check(placement is not None and len(placement) == 44, "%s: the exit stores M47FPOS.POS" % what)
        errors = page.errors(since)
        check(not errors, "%s: the page threw or logged errors: %r" % (what, errors))
    page.check_network("damaged")
    page.close()


def case_damaged(server, args):
    damaged_entries(server, args[0], full=False)


def case_damaged_full(server, args):
    damaged_entries(server, args[0], full=True)


def case_fit(server, args):
    frame = None
    # width, height, device pixel ratio, phone, the whole factor in device pixels (0: smooth). The
    # desktop app's fitting: a whole factor where the box is within 2 % of one, else smooth.
    # The panel's box is the page less the buttons' column (15rem, 240 pixels, beside it).
    for width, height, scale, mobile, whole in [
        (1050, 540, 1, False, 1),
        (1850, 1080, 1, False, 2),
        (1280, 800, 1, False, 0),
        (1050, 540, 2, False, 2),  # 2 device pixels a framebuffer pixel
        (390, 844, 3, True, 0),
        (844, 390, 3, True, 0),
    ]:
        what = "%dx%d@%d" % (width, height, scale)
        page = Page(server, width=width, height=height, scale=scale, mobile=mobile)
        frame = page.eval("m47.frameSize()")
        r = page.eval("(() => { const c = document.getElementById('panel'); const r = c.getBoundingClientRect();"
                      " return [r.left, r.top, r.width, r.height, c.classList.contains('whole')]; })()")
        left, top, w, h, crisp = r
        check(left >= 0 and top >= 0 and left + w <= width + 0.5 and top + h <= height + 0.5,
              "%s: the panel lies inside the page: %r" % (what, r))
        check(abs(w / h - frame[0] / frame[1]) < 0.01, "%s: the panel keeps its aspect: %r" % (what, r))
        if whole:
            check(crisp and abs(w * scale - whole * frame[0]) < 0.5 and abs(h * scale - whole * frame[1]) < 0.5,
                  "%s: the panel at %dx, pixel for pixel: %r" % (what, whole, r))
        else:
            check(not crisp, "%s: between whole factors the panel is scaled smoothly: %r" % (what, r))
        check(w >= 0.5 * min(width, height * frame[0] / frame[1]) - 1, "%s: the panel uses the page: %r" % (what, r))
        for button in ("#download", "#load", "#power", "#reset"):
            br = page.eval("(() => { const r = document.querySelector(%r).getBoundingClientRect();"
                           " return [r.left, r.top, r.right, r.bottom]; })()" % button)
            check(br[0] >= 0 and br[1] >= 0 and br[2] <= width + 0.5 and br[3] <= height + 0.5 and br[3] > br[1],
                  "%s: %s is on the page: %r" % (what, button, br))
        if mobile:
            # A finger's tap on DOWN steps the page.
            page.browser.wait_for("m47.lines().length >= 3", timeout=10)
            page.press("DOWN", tap=True)
            check(page.state()["page"] != "0", "%s: a tap on DOWN steps the page, got %r" % (what, page.state()))
        page.check_network(what)
        page.close()


# The trend's colours (src/workbench/trend.cpp): channel A's trace, a relay's lane while on.
TREND_A = (0, 0, 200)
TREND_RELAY_ON = (220, 30, 30)


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG file")
    return struct.unpack(">II", data[16:24]) if len(data) >= 24 else (0, 0)


def case_workbench(server, args):
    work = tempfile.mkdtemp(prefix="m47-web-bench-")
    page = Page(server, "?clock=virtual&epoch=1700000000", profile=os.path.join(work, "profile"))
    page.allow_downloads(os.path.join(work, "downloads"))
    record = os.path.join(work, "alarm.set")
    with open(record, "wb") as f:
        f.write(alarm_record(setpoint=1e-6))  # relay 1 above 1 uS/cm on A
    page.load_file(record)
    check(page.eval("document.getElementById('bench').hidden"), "the workbench starts hidden")
    page.click_element("#bench-toggle")
    check(not page.eval("document.getElementById('bench').hidden"), "Show the workbench shows it")
    panel = page.eval("document.getElementById('panel').getBoundingClientRect().right")
    bench = page.eval("document.getElementById('bench').getBoundingClientRect().left")
    check(bench >= panel - 0.5, "on a wide screen the workbench lies beside the panel: %r %r" % (panel, bench))

    # A ramp of A to 1000 ohm-cm (1000 uS/cm) over 30 s: the ramp's time first, then the value.
    page.click_bench("ramp 0")
    page.type_keys("30")
    page.browser.key("Enter", "Enter", 13)
    page.click_bench("value 0")
    page.type_keys("1000")
    page.browser.key("Enter", "Enter", 13)
    page.eval("m47.idle()")
    page.eval("m47.tick(3)")
    check(page.state()["relays"][0] == "0", "3 s into the ramp relay 1 is off: %r" % page.state())
    check(TREND_RELAY_ON not in page.bench_colours("strip 3"), "the trend shows no relay on before it lights")
    page.eval("m47.tick(30)")
    check(page.state()["relays"][0] == "1", "at the ramp's end relay 1 is lit: %r" % page.state())
    samples = page.eval("m47.trendSamples()")
    check(samples >= 10, "the trend holds the cycles of the ramp: %d" % samples)
    check(TREND_A in page.bench_colours("strip 0"), "the trend draws channel A's trace")
    check(TREND_RELAY_ON in page.bench_colours("strip 3"), "the trend draws relay 1 on")

    # The CSV log from a click to the next, offered as a download when it stops.
    page.click_element("#log")
    page.eval("m47.idle()")
    page.eval("m47.tick(9)")
    page.click_element("#log")
    rows = page.wait_download("m47qv-log-", ".csv").decode().splitlines()
    check(rows[:1] and rows[0].startswith("time,A,a,B,b,"), "the log starts with its header: %r" % rows[:1])
    check(len(rows) == 4, "the log holds the three cycles of its 9 s: %r" % rows)
    # The trend's cycles as CSV, and its picture at twice its size on the panel.
    page.click_element("#trend-csv")
    rows = page.wait_download("m47qv-trend-", ".csv").decode().splitlines()
    check(len(rows) == samples + 3 + 1, "the trend's CSV holds every cycle shown: %d rows for %d" % (len(rows), samples + 3))
    page.click_element("#trend-png")
    l, t, r, b = page.eval("m47.benchLayout()")["trend"]
    size = png_size(page.wait_download("m47qv-trend-", ".png"))
    check(size == (2 * (r - l), 2 * (b - t)), "the trend's picture is twice its size: %r" % (size,))
    check(not page.errors(), "workbench: the page threw or logged errors: %r" % page.errors())
    page.check_network("workbench")
    page.close()


def lesson_captions(path):
    """The texts of a lesson's say lines, in order."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*say\s+"(.*)"', line)
            if m:
                out.append(m.group(1))
    return out


def case_lesson(server, args):
    work = tempfile.mkdtemp(prefix="m47-web-lesson-")
    page = Page(server, profile=os.path.join(work, "profile"))
    # The page's own files: a configuration of its own, saved by an exit and a start.
    for name, content in GOOD_FILES.items():
        page.eval("localStorage.setItem(%s, %s)" % (json.dumps("m47qv/" + name),
                                                     json.dumps(base64.b64encode(content).decode())))
    page.browser.page("Page.reload")
    page.ready()
    before = page.stored_entries()
    check(set(before) >= {"m47qv/" + n for n in FILE_NAMES}, "the page's files are stored: %r" % sorted(before))
    page.browser.wait_for("!!document.querySelector('#lessons button[data-lesson=\"high-alarm.m47\"]')")
    page.click_element('#lessons button[data-lesson="high-alarm.m47"]')
    page.browser.wait_for("m47.lessonState() === 1", timeout=10)
    # Faster twice: a click on the bar's button, then F: four times the speed.
    l, t, r, b = page.eval("m47.lessonButton(3)")
    page.browser.click(*page.frame_to_page((l + r) // 2, (t + b) // 2))
    page.eval("m47.idle()")
    page.browser.key("KeyF", "f", 70)
    page.eval("m47.idle()")
    page.browser.wait_for("m47.lessonState() >= 2", timeout=90)
    check(page.eval("m47.lessonState()") == 2, "the lesson ends without an error: %r" % page.status())
    want = lesson_captions(os.path.join(HERE, "..", "..", "docs", "lessons", "high-alarm.m47"))
    got = page.eval("m47.captions()")
    check(got == want, "the lesson's captions in order:\n  got  %r\n  want %r" % (got, want))
    check(page.eval("document.getElementById('caption').textContent") == want[-1],
          "the last caption stays until the lesson is closed")
    # Close (the bar's last button), and the instrument goes on.
    l, t, r, b = page.eval("m47.lessonButton(4)")
    page.browser.click(*page.frame_to_page((l + r) // 2, (t + b) // 2))
    page.browser.wait_for("m47.lessonState() === 0", timeout=10)
    lines = page.line_count()
    page.press("DOWN")
    check(page.line_count() > lines, "after the lesson the panel's keys reach the instrument again")
    check(page.stored_entries() == before, "the lesson left the page's stored files byte for byte as they were")

    # A lesson of the user's own, chosen with the configuration it starts from; a bad one is
    # refused with its line.
    mine = os.path.join(work, "mine.m47")
    with open(mine, "w", encoding="utf-8") as f:
        f.write('say "A lesson of my own"\ntick 3\nsay "Its second caption"\ntick 3\nquit\n')
    with open(os.path.join(work, "mine.SET"), "wb") as f:
        f.write(alarm_record())
    bad = os.path.join(work, "bad.m47")
    with open(bad, "w", encoding="utf-8") as f:
        f.write("tick 3\nfrobnicate\n")
    page.choose_files("lesson-file", [bad])
    page.browser.wait_for("document.getElementById('status').textContent.startsWith('Cannot play')", timeout=10)
    check("line 2" in page.status(), "a bad lesson is refused with its line: %r" % page.status())
    check(page.eval("m47.lessonState()") == 0, "nothing plays after a refused lesson")
    seen = len(page.eval("m47.captions()"))
    page.choose_files("lesson-file", [mine, os.path.join(work, "mine.SET")])
    page.browser.wait_for("m47.lessonState() >= 2", timeout=30)
    check(page.eval("m47.captions()")[seen:] == ["A lesson of my own", "Its second caption"],
          "the chosen lesson's captions: %r" % page.eval("m47.captions()")[seen:])
    page.browser.key("Escape", "Escape", 27)
    page.browser.wait_for("m47.lessonState() === 0", timeout=10)
    check(page.stored_entries() == before, "the chosen lesson left the page's stored files as they were")
    check(not page.errors(), "lesson: the page threw or logged errors: %r" % page.errors())
    page.check_network("lesson")
    page.close()


def solution_keys(path):
    """The keys a solution presses, in order (its press lines)."""
    with open(path, encoding="utf-8") as f:
        return [m.group(1) for m in (re.match(r"\s*press\s+(\S+)", line) for line in f) if m]


RESULTS_ENTRY = "m47qv/m47qv-exercise-results.csv"


def case_exercise(server, args):
    """An exercise worked on the page's panel with the mouse: its goals ticked, a hint from
    its bar, the result row kept in the browser beside the instrument's files and offered as
    a download; a second one stopped with Esc adds its row after the first; a bad one is
    refused with its line; the instrument's own files and display are as they were."""
    work = tempfile.mkdtemp(prefix="m47-web-exercise-")
    page = Page(server, "?clock=virtual&epoch=1700000000", profile=os.path.join(work, "profile"))
    page.allow_downloads(os.path.join(work, "downloads"))
    page.eval("m47.tick(3)")
    live_line = page.eval("m47.displayLine()")
    before = page.stored_entries()
    check(RESULTS_ENTRY not in before, "no results are kept before the first exercise")
    page.browser.wait_for("!!document.querySelector('#exercises button[data-exercise=\"high-alarm.m47\"]')")
    titles = page.eval("[...document.querySelectorAll('#exercises button')].map(b => b.dataset.exercise)")
    check(titles == ["analog-output.m47", "high-alarm.m47", "sensor-fault.m47"],
          "the shipped exercises are listed, without their solutions: %r" % titles)
    page.click_element('#exercises button[data-exercise="high-alarm.m47"]')
    page.browser.wait_for("m47.exerciseState() === 1", timeout=10)
    check(page.eval("document.getElementById('lesson-open').disabled"), "no lesson starts during an exercise")
    lines = page.eval("m47.exerciseLines()")
    check(lines.startswith("Set a High alarm at 1 µS/cm") and "[ ] " in lines, "the bar's task and goals: %r" % lines)
    # A hint from the bar's own button, in the picture.
    l, t, r, b = page.eval("m47.exerciseButton(1)")
    page.browser.click(*page.frame_to_page((l + r) // 2, (t + b) // 2))
    page.eval("m47.idle()")
    check("Hint: SETPOINT opens setpoint 1" in page.eval("m47.exerciseLines()"),
          "the hint opened is shown: %r" % page.eval("m47.exerciseLines()"))
    # The hint whole, with the task and the goals, in the dialog; Esc closes it and stops
    # nothing.
    page.browser.wait_for("document.getElementById('text-view').open", timeout=10)
    box = page.eval("document.getElementById('text-view-text').textContent")
    check("Hint 1: SETPOINT opens setpoint 1. RIGHT, then UP, chooses the" in box and "[ ] Relay 1 energised" in box,
          "the box holds the hint whole and the goals: %r" % box)
    page.browser.key("Escape", "Escape", 27)
    page.browser.wait_for("!document.getElementById('text-view').open", timeout=10)
    page.eval("m47.idle()")
    check(page.eval("m47.exerciseState()") == 1, "Esc closing the box did not stop the exercise")
    keys = solution_keys(os.path.join(HERE, "..", "..", "docs", "exercises", "high-alarm-solution.m47"))
    for key in keys:
        page.press(key)
    page.eval("m47.tick(3)")
    page.eval("m47.idle()")
    check(page.eval("m47.exerciseState()") == 2, "every goal met ends the exercise: %r" % page.eval("m47.exerciseLines()"))
    check("Every goal met" in page.eval("m47.exerciseLines()"), "the result is shown: %r" % page.eval("m47.exerciseLines()"))
    check(page.eval("m47.displayLine()") == live_line, "the page's own instrument did not move meanwhile")
    stored = page.stored_entries()
    rows = base64.b64decode(stored.get(RESULTS_ENTRY, "")).decode().splitlines()
    check(len(rows) == 2 and rows[0] == "exercise,started_utc,seconds,goals_met,goals,keys,hints" and
          rows[1].startswith('"high-alarm.m47",2023-11-14T22:13:2') and rows[1].endswith(",3,3,%d,1" % len(keys)),
          "the header and the result row are kept: %r" % rows)
    check({k: v for k, v in stored.items() if k != RESULTS_ENTRY} == before,
          "the exercise left the instrument's stored files as they were")
    page.click_element("#exercise-results")
    download = page.wait_download("m47qv-exercise-results", ".csv")
    check(download.decode().splitlines() == rows, "the download holds the results kept: %r" % download)
    # Close it: the live instrument again, its keys reaching it.
    page.click_element("#exercise-stop")
    page.browser.wait_for("m47.exerciseState() === 0", timeout=10)
    check(page.eval("m47.displayLine()") == live_line, "the live instrument's display is back")
    count = page.line_count()
    page.press("DOWN")
    check(page.line_count() > count, "after the exercise the panel's keys reach the instrument again")

    # A second one, with its configuration, stopped with Esc: its row after the first.
    page.eval("document.activeElement.blur()")
    page.click_element('#exercises button[data-exercise="sensor-fault.m47"]')
    page.browser.wait_for("m47.exerciseState() === 1", timeout=10)
    page.eval("m47.tick(3)")
    page.press("SETPOINT")
    page.eval("document.activeElement.blur()")
    page.browser.key("Escape", "Escape", 27)
    page.browser.wait_for("m47.exerciseState() === 0", timeout=10)
    rows2 = base64.b64decode(page.stored_entries().get(RESULTS_ENTRY, "")).decode().splitlines()
    check(rows2[:2] == rows and len(rows2) == 3 and rows2[2].startswith('"sensor-fault.m47",') and
          rows2[2].endswith(",0,2,1,0"), "the stopped exercise's row follows, the header once: %r" % rows2)

    # A bad exercise is refused with its line, and nothing starts.
    bad = os.path.join(work, "bad.m47")
    with open(bad, "w", encoding="utf-8") as f:
        f.write('say "no goal"\ntick 3\nfrobnicate\n')
    page.choose_files("exercise-file", [bad])
    page.browser.wait_for("document.getElementById('status').textContent.startsWith('Cannot start')", timeout=10)
    check("line 3" in page.status(), "a bad exercise is refused with its line: %r" % page.status())
    check(page.eval("m47.exerciseState()") == 0, "nothing runs after a refused exercise")
    check(not page.errors(), "exercise: the page threw or logged errors: %r" % page.errors())
    page.check_network("exercise")
    page.close()


def case_phone(server, args):
    page = Page(server, width=390, height=844, scale=3, mobile=True)
    pw, ph = page.eval("m47.frameSize()")
    check(ph > 0 and pw < 801, "upright, the picture is arranged for the width: %dx%d" % (pw, ph))
    css = page.eval("(() => { const r = document.getElementById('panel').getBoundingClientRect();"
                    " return [r.left, r.top, r.width, r.height]; })()")
    check(abs(css[0]) < 0.5 and abs(css[2] - 390) < 1, "the picture fills the width: %r" % css)
    scale = css[2] / pw
    keys = list(range(1101, 1107)) + [KEYS["OK"], KEY_ARROWS]
    lowest_key = 0
    for key in keys:
        l, t, r, b = page.eval("m47.keyRect(%d)" % key)
        w, h = (r - l) * scale, (b - t) * scale
        check(min(w, h) >= 34, "key %d is %.1f x %.1f CSS pixels, at least 34 across" % (key, w, h))
        lowest_key = max(lowest_key, b)
    # The lamps, the output boxes and the terminal moved under the keys: the picture goes on
    # below the panel's keys by more than the natural layout's margin.
    check(ph - lowest_key > 100, "the lamps, outputs and terminal lie under the keys: %d of %d" % (lowest_key, ph))
    page.click_element("#bench-toggle")
    bench = page.eval("document.getElementById('bench').getBoundingClientRect().top")
    check(bench >= css[1] + css[3] - 0.5, "upright, the workbench lies under the picture: %r" % bench)
    check(page.eval("typeof document.documentElement.requestFullscreen") == "function"
          and page.eval("!!document.getElementById('fullscreen')"), "a full screen button")
    page.browser.wait_for("m47.lines().length >= 3", timeout=10)
    page.press("DOWN", tap=True)
    check(page.state()["page"] != "0", "a tap on DOWN steps the page upright, got %r" % page.state())
    page.check_network("phone")
    page.close()


def case_offline(server, args):
    work = tempfile.mkdtemp(prefix="m47-web-offline-")
    page = Page(server, profile=os.path.join(work, "profile"))
    b = page.browser
    check(b.evaluate("navigator.serviceWorker.ready.then(() => true)", timeout=30), "the service worker is ready")
    manifest = b.evaluate("fetch('manifest.webmanifest').then(r => r.json())")
    check(manifest.get("display") == "standalone" and manifest.get("start_url") and manifest.get("icons"),
          "the manifest names the start, standalone and its icons: %r" % manifest)
    for icon in manifest.get("icons", []):
        check(os.path.isfile(os.path.join(server.directory, icon["src"])), "the icon %s is in the site" % icon["src"])
    started = time.monotonic()
    b.wait_for("window.m47GuideKept === true", timeout=120)
    print("the guide was kept in %.1f s" % (time.monotonic() - started))
    # The server gone and the browser offline: a reload starts the page and it runs.
    server.close()
    b.page("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    lines = page.line_count()
    b.page("Page.reload")
    page.ready()
    b.wait_for("m47.lines().length >= 3", timeout=15)
    check(page.eval("m47.lines()")[:2] == START_LINES, "offline, a fresh start shows its start-up lines")
    page.press("DOWN")
    check(page.state()["page"] != "0", "offline, the panel's keys work: %r" % page.state())
    page.eval("m47.idle()")
    check(len(page.eval("Array.from(document.querySelectorAll('#lessons button'))")) == 3,
          "offline, the lessons are listed from the copy")
    # The guide opens offline, with its pictures.
    b.navigate(server.base + "guide.html")
    b.wait_for("document.readyState === 'complete'", timeout=15)
    broken = b.evaluate("[...document.images].filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src)")
    check(b.evaluate("document.images.length") > 100 and not broken,
          "offline, the guide shows its pictures: %d, broken %r" % (b.evaluate("document.images.length"), broken[:3]))
    # The site's own address (as `make serve` prints it) opens the page offline too.
    b.navigate(server.base)
    page.ready()
    check(page.eval("m47.lines()")[:2] == START_LINES, "offline, the site's address starts the page")
    page.check_network("offline")
    page.close()


def docs_record():
    """The defaults with serial output on and setpoint 1 (High, 0 on A) driving relay 1, as
    the Linux app's screenshots show it."""
    return alarm_record(serial=True)


def case_help(server, args):
    """This screen (and ?) names the screen shown; Show settings lists the record by name,
    as saved while the menus edit it."""
    page = Page(server, "?clock=virtual&epoch=1700000000")
    page.eval("m47.tick(3)")

    def dialog():
        return page.eval("[document.getElementById('text-view').open,"
                         " document.getElementById('text-view-title').textContent,"
                         " document.getElementById('text-view-text').textContent]")

    def close():
        page.click_element("#text-view button")
        check(not dialog()[0], "Close closes the dialog")

    page.eval("document.getElementById('screen-help').scrollIntoView()")  # below the keys' table
    page.click_element("#screen-help")
    page.browser.wait_for("document.getElementById('text-view').open", timeout=5)
    is_open, title, text = dialog()
    check(is_open and title == "Measurement pages" and "UP, DOWN" in text, "the pages' help: %r" % [title, text])
    close()
    for keys, expected in ((["SETPOINT"], "Screen 6: Setpoint signal"), (["RIGHT", "UP", "OK"], "Screen 8: Setpoint value")):
        for key in keys:
            page.press(key)
        page.browser.page("Input.dispatchKeyEvent", type="keyDown", key="?", code="Slash", text="?", modifiers=8)
        page.browser.page("Input.dispatchKeyEvent", type="keyUp", key="?", code="Slash", modifiers=8)
        page.browser.wait_for("document.getElementById('text-view').open", timeout=5)
        check(dialog()[1] == expected, "? after %s: %r, not %r" % (keys, dialog()[1], expected))
        close()
    page.eval("document.getElementById('show-settings').scrollIntoView()")
    page.click_element("#show-settings")
    page.browser.wait_for("document.getElementById('text-view-title').textContent.includes('settings')", timeout=5)
    is_open, title, text = dialog()
    check(is_open and "settings by name" in title, "Show settings opens: %r" % title)
    check(text.count("\n") > 90, "the settings are listed whole: %d lines" % text.count("\n"))
    check(any(l.split()[:3] == ["spSignal[1]", "=", "0"] for l in text.splitlines()),
          "the signal picked on screen 6 is not saved yet: %r" % [l for l in text.splitlines() if "spSignal[1]" in l])
    check("password            = (default)" in text, "the password is not shown: %r" % [l for l in text.splitlines() if "password" in l])
    close()
    page.close()


def case_screenshot(server, args):
    out = args[-1]
    os.makedirs(out, exist_ok=True)
    record = os.path.join(tempfile.mkdtemp(prefix="m47-web-record-"), "M47SETUP.SET")
    with open(record, "wb") as f:
        f.write(docs_record())
    for name, width, height, scale, mobile in [("m47qv-web.png", 1280, 800, 1, False),
                                               ("m47qv-web-phone.png", 390, 844, 2, True)]:
        work = tempfile.mkdtemp(prefix="m47-web-shot-")
        page = Page(server, "?clock=virtual&epoch=1700000000", width=width, height=height, scale=scale,
                    mobile=mobile, profile=work)
        page.load_file(record)
        page.click_element("#bench-toggle")
        # A ramp of A to 5 uS/cm over two minutes, and the cycles meanwhile: readings, the
        # lamp, the terminal's lines, the trend.
        page.click_bench("ramp 0")
        page.type_keys("120")
        page.browser.key("Enter", "Enter", 13)
        page.click_bench("value 0")
        page.type_keys("200000")
        page.browser.key("Enter", "Enter", 13)
        page.eval("m47.tick(150)")
        page.eval("document.activeElement.blur(); window.scrollTo(0, 0)")
        check(page.state()["relays"].startswith("1"), "%s: relay 1 energised: %r" % (name, page.state()))
        check(page.eval("m47.trendSamples()") >= 40, "%s: the trend holds the ramp's cycles" % name)
        path = os.path.join(out, name)
        page.browser.screenshot(path)
        with open(path, "rb") as f:
            head = f.read(24)
        w, h = struct.unpack(">II", head[16:24])
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and (w, h) == (width * scale, height * scale),
              "%s: a PNG of the page, %dx%d" % (name, w, h))
        page.check_network(name)
        page.close()
        print("wrote " + path)


CASES = {"start": case_start, "same_as_script": case_same_as_script, "files": case_files,
         "damaged": case_damaged, "damaged_full": case_damaged_full, "fit": case_fit, "workbench": case_workbench,
         "lesson": case_lesson, "phone": case_phone, "offline": case_offline, "help": case_help,
         "exercise": case_exercise, "screenshot": case_screenshot}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in CASES:
        print(__doc__)
        return 2
    case, web = sys.argv[1], sys.argv[2]
    # Under CI the browser and the build must be there (install-deps.sh, make test).
    absent = 1 if os.environ.get("CI") else SKIP
    if find_chromium() is None:
        print("%s: no chromium (scripts/install-deps.sh installs it)" % ("FAIL" if absent == 1 else "SKIP"))
        return absent
    if not all(os.path.isfile(os.path.join(web, f.lstrip("/"))) for f in PAGE_FILES):
        print("%s: no web build in %s (make web)" % ("FAIL" if absent == 1 else "SKIP", web))
        return absent
    server = Server(web)
    try:
        CASES[case](server, sys.argv[3:])
        check_requests(server, case)
    finally:
        server.close()
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("web %s: passed" % case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
