#!/usr/bin/env python3
"""The desktop app's start where it can go wrong: no display to show the window on, a
settings file that is a FIFO, a device or far too large, one display written several ways,
a second copy on another display over the same files, another user holding the names of
the one-copy check, temporaries a killed save left beside the program, and where the files
go (beside it in a build tree, in $XDG_DATA_HOME/m47qv installed, in --dir's DIR).

Every start must end in a window that shows, or in a clear message and a status: exit 1
with one line when there is no display, exit 0 after raising the copy already on the
display, exit 1 when a copy on another display writes the same files.

usage: desktop_start.py M47QV
"""
import os
import re
import shutil
import signal
import stat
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
        # The build tree's mark: a build-tree run keeps the instrument's files beside itself.
        shutil.copy(os.path.join(os.path.dirname(APP), "m47qv.build-tree"), self.dir)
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

    def __init__(self, work, env, label, args=()):
        self.out = open(os.path.join(work.root, label + ".out"), "w+")
        self.err = open(os.path.join(work.root, label + ".err"), "w+")
        self.p = subprocess.Popen([work.app, *args], env=env, stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.err,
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


class Xvfb:
    def __init__(self, tcp=False):
        r, w = os.pipe()
        args = ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-listen" if tcp else "-nolisten", "tcp"]
        self.p = subprocess.Popen(args, pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.number = int(f.readline().strip())
        self.display = f":{self.number}"

    def windows(self):
        r = subprocess.run(["xdotool", "search", "--name", TITLE], env=dict(os.environ, DISPLAY=self.display),
                           capture_output=True, text=True)
        return len(r.stdout.split())

    def reaches(self, display):
        return subprocess.run(["xdpyinfo", "-display", display], capture_output=True).returncode == 0

    def close(self):
        self.p.terminate()
        self.p.wait()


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


def test_stale_temporaries():
    # Temporaries of a killed save beside the program go at the start; files that only look
    # like them stay.
    with tempfile.TemporaryDirectory() as root:
        work = Work(root)
        stale = ["M47SETUP.SET.Zq81Kx", "M47SYS.SET.a0B1c2", "M47FPOS.POS.XXXXXX"]
        kept = ["M47SETUP.SET.Zq81K", "M47SETUP.SET.bak", "notes.Zq81Kx"]
        for name in stale + kept:
            path = os.path.join(work.dir, name)
            open(path, "wb").write(b"partial")
            os.utime(path, (time.time() - 60, time.time() - 60))
        run = Run(work, work.env(SDL_VIDEODRIVER="dummy"), "start")
        check(run.wait_for(r"^client ", 30), "stale temporaries: no window")
        left = set(os.listdir(work.dir))
        check(not left & set(stale), f"stale temporaries: left {sorted(left & set(stale))}")
        check(set(kept) <= left, f"stale temporaries: removed {sorted(set(kept) - left)}")
        run.stop()


def test_files_place():
    # Installed (no build tree's mark beside it) the app keeps the instrument's files in
    # $XDG_DATA_HOME/m47qv, made for the user alone, and nothing beside itself; --dir DIR puts
    # them in DIR whatever the build tree says; a --dir that is no directory is refused.
    names = {"M47SETUP.SET", "M47SYS.SET", "M47FPOS.POS"}
    with tempfile.TemporaryDirectory() as root:
        work = Work(root)
        os.remove(os.path.join(work.dir, "m47qv.build-tree"))
        data = os.path.join(root, "data", "m47qv")
        run = Run(work, work.env(SDL_VIDEODRIVER="dummy"), "installed")
        check(run.wait_for(r"^client ", 30), "installed: no window")
        check(re.search(r"^files " + re.escape(data) + "$", run.trace(), re.M) is not None,
              f"installed: the files are not in {data}: {run.trace()[:200]!r}")
        check(run.stop() == 0, "installed: exit status")
        check(names <= set(os.listdir(data)) if os.path.isdir(data) else False, f"installed: files in {data}")
        check(os.path.isdir(data) and stat.S_IMODE(os.stat(data).st_mode) == 0o700, "installed: the directory is not 0700")
        check(os.listdir(work.dir) == ["m47qv"], f"installed: beside the app: {os.listdir(work.dir)}")
    with tempfile.TemporaryDirectory() as root:
        work = Work(root)
        chosen = os.path.join(root, "chosen")
        os.mkdir(chosen)
        run = Run(work, work.env(SDL_VIDEODRIVER="dummy"), "dir", ["--dir", chosen])
        check(run.wait_for(r"^client ", 30), "--dir: no window")
        check(run.stop() == 0, "--dir: exit status")
        check(names <= set(os.listdir(chosen)), f"--dir: files in {chosen}: {os.listdir(chosen)}")
        check(not names & set(os.listdir(work.dir)), f"--dir: files beside the app: {os.listdir(work.dir)}")
        check(not os.path.exists(os.path.join(root, "data")), "--dir: the data directory was made")
        for what, args in [("missing", ["--dir", os.path.join(root, "missing")]), ("no value", ["--dir"]),
                           ("unknown option", ["--frobnicate"])]:
            run = Run(work, work.env(SDL_VIDEODRIVER="dummy"), "bad", args)
            status = run.exit_status(20)
            if status is None:
                run.stop()
            check(status == 2 and "usage: m47qv" in run.stderr(), f"--dir {what}: exit {status}, {run.stderr()!r}")


def x_tools():
    return all(shutil.which(t) for t in ("Xvfb", "xdotool", "xdpyinfo"))


def test_one_display_many_names():
    # The second start on the display the first runs on, however DISPLAY spells it, brings
    # the first to the front and exits 0: one window. A second start on another display
    # over the same files is refused with exit 1.
    if not x_tools():
        skipped.append("one display, many names (needs Xvfb, xdotool, xdpyinfo)")
        return
    x = Xvfb(tcp=True)
    other = Xvfb()
    n = x.number
    try:
        cases = [(":%d" % n, ":%d.0" % n), (":%d.0" % n, "unix:%d" % n), (":%d" % n, "localhost:%d.0" % n)]
        for first, second in cases:
            if not x.reaches(second):
                skipped.append(f"one display as {second} (not reachable here)")
                continue
            with tempfile.TemporaryDirectory() as root:
                work = Work(root)
                a = Run(work, work.env(DISPLAY=first), "first")
                if not check(a.wait_for(r"^client ", 30), f"{first}: no window ({a.stderr().strip()})"):
                    a.stop()
                    continue
                b = Run(work, work.env(DISPLAY=second), "second")
                status = b.exit_status(20)
                windows = x.windows()
                if status is None:
                    b.stop()
                check(status == 0, f"{first} then {second}: the second start exited {status}")
                check(windows == 1, f"{first} then {second}: {windows} windows")
                check(a.stop() == 0, f"{first} then {second}: the first copy's exit")

        # The same files from another display, and (allowed) other files on the same one.
        with tempfile.TemporaryDirectory() as root:
            work = Work(root)
            a = Run(work, work.env(DISPLAY=x.display), "first")
            if check(a.wait_for(r"^client ", 30), f"{x.display}: no window"):
                b = Run(work, work.env(DISPLAY=other.display), "second")
                status = b.exit_status(20)
                windows = other.windows()
                if status is None:
                    b.stop()
                said = b.stderr()
                check(status == 1, f"same files on another display: exit {status}")
                check(os.path.realpath(work.dir) in said and said.count("\n") == 1,
                      f"same files on another display: said {said!r}")
                check(windows == 0, f"same files on another display: {windows} windows")
            a.stop()
    finally:
        x.close()
        other.close()


FOREIGN_LISTENER = """
import socket, sys, time
held = []
for name in sys.argv[1:]:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(b"\\0" + name.encode())
    s.listen(64)
    held.append(s)
print("ready", flush=True)
time.sleep(600)
"""


def abstract_names():
    with open("/proc/net/unix") as f:
        return {line.split()[-1][1:] for line in f.readlines()[1:] if line.split()[-1].startswith("@")}


def test_foreign_listener():
    # Another user binds the names the app listens on before the user starts it: the start
    # still opens its window, and a later start of the user still finds that copy.
    python = "/usr/bin/python3"
    if os.geteuid() != 0 or not shutil.which("setpriv") or not os.path.exists(python) or not x_tools():
        skipped.append("another user's listener (needs root, setpriv, /usr/bin/python3 and Xvfb)")
        return
    x = Xvfb()
    try:
        with tempfile.TemporaryDirectory() as root:
            work = Work(root)
            before = abstract_names()
            a = Run(work, work.env(DISPLAY=x.display), "own")
            if not check(a.wait_for(r"^client ", 30), "foreign listener: no window at the first start"):
                a.stop()
                return
            names = sorted(n for n in abstract_names() - before if "m47qv" in n)
            a.stop()
            if not check(names != [], "foreign listener: the app holds no abstract socket name"):
                return
            foreign = subprocess.Popen(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", python, "-c",
                                        FOREIGN_LISTENER, *names], stdout=subprocess.PIPE, text=True,
                                       stderr=subprocess.DEVNULL)
            try:
                check(foreign.stdout.readline().strip() == "ready", "foreign listener: could not bind the names")
                b = Run(work, work.env(DISPLAY=x.display), "victim")
                check(b.wait_for(r"^client ", 30), f"foreign listener: the start ended with {b.p.poll()} and no window")
                c = Run(work, work.env(DISPLAY=x.display), "again")
                status = c.exit_status(20)
                windows = x.windows()
                if status is None:
                    c.stop()
                check(status == 0 and windows == 1, f"foreign listener: a later start exited {status}, {windows} windows")
                b.stop()
            finally:
                foreign.kill()
                foreign.wait()
    finally:
        x.close()


for test in (test_no_display, test_settings_file, test_stale_temporaries, test_files_place, test_one_display_many_names,
             test_foreign_listener):
    test()
for s in skipped:
    print("skipped:", s)
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
