#!/usr/bin/env python3
"""A directory of the instrument's files whose path does not fit the instrument's module
path (the program's path, DIR and the program's name, in 256 bytes): for each program and
each way it is given the directory, a directory of exactly the longest length that fits
works, and one byte longer is refused at start with exit status 1 and one line on standard
error that says so, with nothing written anywhere: never one of the directory's ancestors
in its place.

The app's refusals run without a display, so that a check made only after the display was
opened would show as "no display" instead.

usage: long_directory.py M47QV M47QV-SCRIPT M47QV-PASSWD
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

APP, RUNNER, PASSWD = sys.argv[1:4]
FILES = ("M47SETUP.SET", "M47SYS.SET", "M47FPOS.POS")
CAPACITY = 256
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def deep(base, length):
    """Makes a directory whose path is exactly `length` bytes, below base, of names of at
    most 200 bytes; returns its path."""
    path = base
    while len(path) < length:
        path += "/" + "d" * min(length - len(path) - 1, 200)
    assert len(path) == length, (base, length)
    os.makedirs(path, exist_ok=True)
    return path


def tree(root):
    return sorted(os.path.join(d, n) for d, ds, fs in os.walk(root) for n in ds + fs)


def base_env(root):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(root, "home"), "LC_ALL": "C",
           "XDG_CONFIG_HOME": os.path.join(root, "config"), "XDG_RUNTIME_DIR": os.path.join(root, "run"),
           "XDG_DATA_HOME": os.path.join(root, "data"), "TMPDIR": os.path.join(root, "tmp")}
    env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
    for d in ("home", "config", "run", "data", "tmp"):
        os.makedirs(os.path.join(root, d), mode=0o700, exist_ok=True)
    return env


def installed_app(root):
    """A copy of the app without the build tree's mark: it keeps its files in the data
    directory."""
    os.makedirs(os.path.join(root, "bin"), exist_ok=True)
    app = os.path.join(root, "bin", "m47qv")
    shutil.copy(APP, app)
    return app


# Each place: (what, the longest length of the path it is given that fits, setup). setup(root,
# length) makes the path of that length and returns the command line, the environment, the
# current directory, the directory the files go to, and the standard input.
def script_dir(root, n):
    d = deep(root + "/x", n)
    return [RUNNER, "--dir", d, "--epoch", "1700000000"], base_env(root), root, d, "quit\n"


def script_cwd(root, n):
    d = deep(root + "/x", n)
    return [RUNNER, "--epoch", "1700000000"], base_env(root), d, d, "quit\n"


def passwd_dir(root, n):
    d = deep(root + "/x", n)
    return [PASSWD, "--iterations", "10000", d], base_env(root), root, d, "24680\n"


def app_dir(root, n):
    d = deep(root + "/x", n)
    return [APP, "--dir", d], base_env(root), root, d, None


def app_data_home(root, n):
    env = base_env(root)
    env["XDG_DATA_HOME"] = deep(root + "/x", n)
    return [installed_app(root)], env, root, env["XDG_DATA_HOME"] + "/m47qv", None


def app_home(root, n):
    env = base_env(root)
    del env["XDG_DATA_HOME"]
    env["HOME"] = deep(root + "/x", n)
    return [installed_app(root)], env, root, env["HOME"] + "/.local/share/m47qv", None


def app_build_tree(root, n):
    d = deep(root + "/x", n)
    shutil.copy(APP, d + "/m47qv")
    shutil.copy(os.path.join(os.path.dirname(APP), "m47qv.build-tree"), d)
    return [d + "/m47qv"], base_env(root), root, d, None


def app_replay(root, n):
    # The replay's instrument keeps its files in TMPDIR/m47qv-replay-XXXXXX.
    env = base_env(root)
    env["TMPDIR"] = deep(root + "/x", n)
    lesson = os.path.join(root, "lesson.m47")
    open(lesson, "w").write('say "a long wait"\ntick 600\n')
    files = os.path.join(root, "files")
    os.makedirs(files, exist_ok=True)
    return [APP, "--dir", files, "--play", lesson], env, root, None, None


PLACES = [
    ("m47qv-script --dir", CAPACITY - len("/m47qv-script"), script_dir),
    ("m47qv-script in the current directory", CAPACITY - len("/m47qv-script"), script_cwd),
    ("m47qv-passwd DIR", CAPACITY - len("/m47qv-passwd"), passwd_dir),
    ("m47qv --dir", CAPACITY - len("/m47qv"), app_dir),
    ("m47qv, XDG_DATA_HOME", CAPACITY - len("/m47qv/m47qv"), app_data_home),
    ("m47qv, HOME without XDG_DATA_HOME", CAPACITY - len("/.local/share/m47qv/m47qv"), app_home),
    ("m47qv beside itself in a build tree", CAPACITY - len("/m47qv"), app_build_tree),
    ("m47qv --play, TMPDIR", CAPACITY - len("/m47qv-replay-XXXXXX/m47qv-script"), app_replay),
]


def run_app_until(args, env, cwd, pattern, seconds=30):
    """Starts the app on SDL's dummy driver with its trace; closes it as the window manager
    would once the trace shows the pattern. Returns (seen, exit status, trace, stderr)."""
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        p = subprocess.Popen(args, env=dict(env, SDL_VIDEODRIVER="dummy", M47QV_TRACE="1"), cwd=cwd,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        deadline = time.monotonic() + seconds
        seen = False
        while time.monotonic() < deadline and p.poll() is None:
            out.seek(0)
            if pattern in out.read():
                seen = True
                break
            time.sleep(0.05)
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
        try:
            status = p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            status = p.wait()
        out.seek(0)
        err.seek(0)
        return seen, status, out.read(), err.read()


def fitting(what, longest, setup):
    with tempfile.TemporaryDirectory() as root:
        args, env, cwd, files, stdin = setup(root, longest)
        what = f"{what}, {longest} bytes (fits)"
        if args[0] in (RUNNER, PASSWD):
            r = subprocess.run(args, env=env, cwd=cwd, input=stdin, capture_output=True, text=True, timeout=60)
            check(r.returncode == 0, f"{what}: exit {r.returncode} {r.stderr!r}")
            wanted = ("M47SYS.SET",) if args[0] == PASSWD else FILES
        elif files is None:
            seen, status, trace, err = run_app_until(args, env, cwd, "replay ")
            check(seen and status == 0, f"{what}: no replay, exit {status} {err!r}")
            return
        else:
            seen, status, trace, err = run_app_until(args, env, cwd, "client ")
            check(seen and status == 0, f"{what}: no window, exit {status} {err!r}")
            check(f"files {files}\n" in trace, f"{what}: the files are not in the directory named: {trace[:300]!r}")
            wanted = FILES
        present = sorted(os.listdir(files)) if os.path.isdir(files) else []
        check(set(wanted) <= set(present), f"{what}: the directory holds {present}")
        parent = os.path.dirname(files)
        check(not set(FILES) & set(os.listdir(parent)), f"{what}: files in the parent {os.listdir(parent)}")


def refused(what, longest, setup):
    with tempfile.TemporaryDirectory() as root:
        args, env, cwd, files, stdin = setup(root, longest + 1)
        what = f"{what}, {longest + 1} bytes (one too many)"
        if files is None:
            env = dict(env, SDL_VIDEODRIVER="dummy")  # the replay's check comes with the replay
        else:
            for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
                env.pop(name, None)
        before = tree(root)
        try:
            r = subprocess.run(args, env=env, cwd=cwd, input=stdin, capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:  # killed by run()
            check(False, f"{what}: still running after 30 s")
            return
        lines = r.stderr.splitlines()
        check(r.returncode == 1, f"{what}: exit {r.returncode}")
        check(len(lines) == 1 and "is too long" in lines[0], f"{what}: said {lines}")
        if files is not None:
            check(len(lines) == 1 and f"'{files}'" in lines[0], f"{what}: the line does not name {files}: {lines}")
        check(r.stdout == "", f"{what}: printed {r.stdout!r}")
        after = tree(root)
        check(after == before, f"{what}: wrote {sorted(set(after) - set(before))}")


root_length = len(tempfile.gettempdir())
if root_length > 100:
    print(f"the temporary directory's path is too long for the table ({root_length} bytes)")
    sys.exit(1)
for place in PLACES:
    fitting(*place)
    refused(*place)
for f in failures:
    print("FAIL", f)
print(f"{len(PLACES)} places, {len(failures)} failures")
sys.exit(1 if failures else 0)
