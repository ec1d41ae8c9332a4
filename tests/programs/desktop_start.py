#!/usr/bin/env python3
"""The desktop app's start where it can go wrong: no display to show the window on, a
settings file that is a FIFO, a device or far too large.

Every start must end in a window that shows, or in a clear message and a status: exit 1
with one line when there is no display.

usage: desktop_start.py M47QV
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

APP = sys.argv[1]
TITLE = "Velmoran M47QV"
failures = []
skipped = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


class Work:
    """A copy of the app in a directory of its own (its files go beside it) and the
    user's directories for it."""

    def __init__(self, root, name="app"):
        self.dir = os.path.join(root, name)
        os.makedirs(self.dir)
        self.app = os.path.join(self.dir, "m47qv")
        shutil.copy(APP, self.app)
        self.root = root
        self.config = os.path.join(root, "config")
        self.runtime = os.path.join(root, "run")
        os.makedirs(os.path.join(self.config, "m47qv"), exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)

    def env(self, **extra):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root, "M47QV_TRACE": "1",
               "XDG_CONFIG_HOME": self.config, "XDG_RUNTIME_DIR": self.runtime,
               "XDG_DATA_HOME": os.path.join(self.root, "data")}
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        env.update(extra)
        return env


class Run:
    """One start of the app, its trace and messages in files."""

    def __init__(self, work, env, label):
        self.out = open(os.path.join(work.root, label + ".out"), "w+")
        self.err = open(os.path.join(work.root, label + ".err"), "w+")
        self.p = subprocess.Popen([work.app], env=env, stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.err,
                                  cwd=work.root)
        self.peak_kb = 0

    def trace(self):
        self.out.seek(0)
        return self.out.read()

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def resident_kb(self):
        """The peak of its resident memory so far."""
        try:
            with open(f"/proc/{self.p.pid}/status") as f:
                m = re.search(r"VmHWM:\s+(\d+) kB", f.read())
                return int(m.group(1)) if m else 0
        except OSError:
            return 0

    def wait_for(self, pattern, seconds, memory_limit_kb=None):
        """True once the trace shows the pattern; False when the app ends first, the time
        runs out, or (with a limit) its resident memory goes past the limit."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.peak_kb = max(self.peak_kb, self.resident_kb())
            if re.search(pattern, self.trace(), re.M):
                return True
            if self.p.poll() is not None:
                return False
            if memory_limit_kb and self.peak_kb > memory_limit_kb:
                return False
            time.sleep(0.05)
        return False

    def exit_status(self, seconds):
        try:
            return self.p.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        """Closes the app as the window manager would; returns its exit status."""
        if self.p.poll() is None:
            self.p.send_signal(signal.SIGTERM)
        status = self.exit_status(15)
        if status is None:
            self.p.kill()
            status = self.p.wait()
        return status


def free_display():
    for n in range(1900, 2000):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free display number")


def test_no_display():
    # Without a display the start says so in one line and exits 1, rather than running on
    # SDL's offscreen driver where nobody sees it (and a later start would find it).
    cases = [
        ("DISPLAY and WAYLAND_DISPLAY unset", {}),
        ("DISPLAY names no server", {"DISPLAY": free_display()}),
        ("WAYLAND_DISPLAY names no compositor", {"WAYLAND_DISPLAY": "wayland-m47-none"}),
        ("both name nothing", {"DISPLAY": free_display(), "WAYLAND_DISPLAY": "wayland-m47-none"}),
    ]
    for what, extra in cases:
        with tempfile.TemporaryDirectory() as root:
            work = Work(root)
            run = Run(work, work.env(**extra), "start")
            status = run.exit_status(20)
            if status is None:
                run.stop()
            lines = run.stderr().splitlines()
            check(status == 1, f"no display, {what}: exit {status}")
            check(len(lines) == 1 and "no display could be opened" in lines[0], f"no display, {what}: said {lines}")


def test_settings_file():
    # desktop.cfg that is no small regular file: the start neither waits on it nor reads it
    # whole. SDL's dummy driver, chosen on purpose, needs no display.
    def fifo(path):
        os.mkfifo(path)

    def device(path):
        os.symlink("/dev/zero", path)

    def huge(path):
        with open(path, "wb") as f:
            f.truncate(1 << 30)  # a sparse gigabyte without a line end

    for what, make in [("a FIFO", fifo), ("a link to /dev/zero", device), ("a sparse gigabyte", huge)]:
        with tempfile.TemporaryDirectory() as root:
            work = Work(root)
            make(os.path.join(work.config, "m47qv", "desktop.cfg"))
            run = Run(work, work.env(SDL_VIDEODRIVER="dummy"), "start")
            started = run.wait_for(r"^client ", 30, memory_limit_kb=256 * 1024)
            check(started, f"settings file {what}: no window after 30 s ({run.peak_kb} kB resident)")
            check(run.peak_kb <= 256 * 1024, f"settings file {what}: {run.peak_kb} kB resident")
            status = run.stop()
            check(not started or status == 0, f"settings file {what}: exit {status}")


for test in (test_no_display, test_settings_file):
    test()
for s in skipped:
    print("skipped:", s)
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
