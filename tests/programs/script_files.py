#!/usr/bin/env python3
"""m47qv-script runs a script that may be someone else's file: its png and log lines make
new files of plain names in the --out directory only, and what say prints cannot drive the
terminal. Each line below runs in a fresh run over the same tree of the user's files (a
home with .bashrc, a log and a picture; in the --out directory a file, a link to the home's
log, a dangling link, a FIFO); the tree must come out as it went in, but for the one new
file a line may make."""
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile

RUNNER = sys.argv[1]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def snapshot(top):
    """Every entry under top: its kind and, for a regular file, its bytes."""
    seen = {}
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                seen[os.path.relpath(path, top)] = ("link", os.readlink(path))
            elif stat.S_ISREG(st.st_mode):
                seen[os.path.relpath(path, top)] = ("file", open(path, "rb").read())
            else:
                seen[os.path.relpath(path, top)] = ("other", stat.S_IFMT(st.st_mode))
    return seen


def tree(top):
    home, out, inst = (os.path.join(top, d) for d in ("home", "out", "instrument"))
    for d in (home, out, inst):
        os.mkdir(d)
    for name, text in ((".bashrc", b"export PS1=mine\n"), ("day.csv", b"the log of the day\n"), ("picture.png", b"a picture")):
        open(os.path.join(home, name), "wb").write(text)
    open(os.path.join(out, "taken.png"), "wb").write(b"old picture")
    os.symlink(os.path.join(home, "day.csv"), os.path.join(out, "link.csv"))
    os.symlink(os.path.join(home, "made.png"), os.path.join(out, "dangling.png"))
    os.mkfifo(os.path.join(out, "pipe.csv"))
    return home, out, inst


def run(args, script, cwd, limit=None):
    def preexec():
        if limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return subprocess.run([RUNNER, *args, "--epoch", "1700000000"], input=script.encode(), cwd=cwd,
                          capture_output=True, timeout=60, preexec_fn=preexec)


# (line, exit status, a part of standard error, the file it makes in out, a file size limit)
CASES = [
    ("png made.png", 0, "", "made.png", None),
    ("log made.csv", 0, "", "made.csv", None),
    ("png {home}/picture.png", 2, "not a plain file name", None, None),
    ("png ../home/picture.png display", 2, "not a plain file name", None, None),
    ("log sub/day.csv", 2, "not a plain file name", None, None),
    ("png .bashrc", 2, "not a plain file name", None, None),
    ("png taken.png", 2, "exists already", None, None),
    ("log link.csv", 2, "exists already", None, None),
    ("png dangling.png", 2, "exists already", None, None),
    ("log pipe.csv", 2, "exists already", None, None),
    ("png big.png", 2, "cannot write 'big.png'", None, 1000),  # as on a full disk
]

for line, status, message, made, limit in CASES:
    with tempfile.TemporaryDirectory() as top:
        home, out, inst = tree(top)
        before = snapshot(top)
        text = line.format(home=home)
        r = run(["--dir", inst, "--out", out], "show\n" + text + "\n", cwd=out, limit=limit)
        err = r.stderr.decode(errors="replace")
        check(r.returncode == status, f"{text}: exit {r.returncode}, not {status}: {err}")
        check(message in err, f"{text}: {message!r} not in {err!r}")
        after = snapshot(top)
        for name in list(after):
            if name.startswith("instrument"):
                del after[name]
        before = {k: v for k, v in before.items() if not k.startswith("instrument")}
        if made:
            check(os.path.join("out", made) in after, f"{text}: {made} not made")
            after.pop(os.path.join("out", made), None)
        check(after == before, f"{text}: the user's files changed: {sorted(set(after.items()) ^ set(before.items()))}")

# Without --out the lines stop the run; nothing is made in the current directory or in DIR.
with tempfile.TemporaryDirectory() as top:
    home, out, inst = tree(top)
    for line in ("png shot.png", "log cycles.csv"):
        r = run(["--dir", inst], line + "\n", cwd=out)
        check(r.returncode == 2 and b"only into a directory given with --out DIR" in r.stderr,
              f"{line} without --out: {r.returncode} {r.stderr!r}")
    check(sorted(os.listdir(out)) == ["dangling.png", "link.csv", "pipe.csv", "taken.png"], f"made: {os.listdir(out)}")

# say's text reaches the terminal with its control characters as escapes.
with tempfile.TemporaryDirectory() as top:
    r = run(["--dir", top], 'say "a\x1b]52;c;cm0gLXJmIH4=\x07b\rc\x9bd \xb5S"\n', cwd=top)
    check(r.returncode == 0, f"say: exit {r.returncode}")
    check(r.stdout == 'say "a\\x1b]52;c;cm0gLXJmIH4=\\x07b\\x0dc\\xc2\\x9bd \xb5S"\n'.encode(), f"say printed {r.stdout!r}")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
