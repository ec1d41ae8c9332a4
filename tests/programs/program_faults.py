#!/usr/bin/env python3
"""The programs with every file they may find beside them and every fault the disk may
give: m47qv-script started over configuration files of every length, random bytes, every
coded field out of range, a directory or a FIFO in the file's place, a damaged system file;
the files as symbolic links (to elsewhere, in a chain, dangling, in a loop); temporaries a
killed save left beside them; run as another user in a directory it cannot write, and from
a current directory that cannot be written (where the write probe before M47SYS.SET goes);
on a full tmpfs; killed at random moments of its exit; and with a service password set by
m47qv-passwd.

Each run must end with status 0, show 16-character lines, and leave M47SETUP.SET either
as it was or as the record the run held, whole, with no temporary file beside it.

usage: program_faults.py M47QV-SCRIPT M47QV-PASSWD
"""
import os
import random
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from setup_record import defaults_record  # noqa: E402

RUNNER, PASSWD = sys.argv[1], sys.argv[2]
EPOCH = ["--epoch", "1700000000"]
# Keys that change no setting: outside the menus RIGHT, LEFT and OK do nothing; MENUS, DOWN
# and OK either leave the main menu through "End of Menus" or fail the password screen.
QUIET_SCRIPT = "show\ntick 7\nshow\nstate\npress RIGHT\npress LEFT\npress OK\npress MENUS\npress DOWN\n" \
               "press OK\ntick 4\nshow\nquit\n"
SETUP, SYSTEM, PLACEMENT = "M47SETUP.SET", "M47SYS.SET", "M47FPOS.POS"
failures = []
skipped = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


DEFAULTS = defaults_record()


def out_of_range_record():
    r = bytearray(DEFAULTS)
    fields = [(0, 5, 14), (20, 5, 10), (40, 5, -1), (60, 5, 4), (80, 5, 5), (144, 5, 1000), (164, 5, -7),
              (184, 5, 2), (204, 5, -1), (296, 3, 4), (308, 3, 6), (344, 3, 2), (364, 1, 5), (368, 1, 2),
              (372, 1, 2), (376, 1, 0x7FFFFFFF), (464, 3, 5), (528, 3, -1), (540, 1, -1), (544, 1, 2),
              (548, 1, 2), (552, 1, 2)]
    for off, n, v in fields:
        for k in range(n):
            struct.pack_into("<i", r, off + 4 * k, v)
    for off, n in [(104, 5), (224, 9), (320, 3), (480, 3), (504, 3)]:
        for k in range(n):
            struct.pack_into("<d", r, off + 8 * k, float("nan") if k % 2 else 1e308)
    r[356:362] = b"\xff\x80ab\x00\x07"
    return bytes(r)


def masked(record):
    """The record but for the bytes a quiet run may change itself: the terminator of the
    password (written by the password screen) and the page (stepped by automatic scrolling)."""
    return record[:361] + b"?" + record[362:376] + b"????" + record[380:]


def temporaries(d):
    return [n for n in os.listdir(d) if n not in (SETUP, SYSTEM, PLACEMENT)]


def run_runner(d, script=QUIET_SCRIPT, cwd=None, user=False, timeout=60):
    command = [RUNNER, "--dir", d, *EPOCH]
    if user:
        command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *command]
    return subprocess.run(command, input=script, capture_output=True, text=True, timeout=timeout, cwd=cwd or d)


def check_lines(what, output):
    for line in output.splitlines():
        m = re.fullmatch(r'display "(.*)" cursor=(\d+) blink=(\d+) shown=([01])', line)
        if line.startswith("display"):
            check(m is not None and len(m.group(1)) == 16 and 0 <= int(m.group(2)) <= 16,
                  f"{what}: display line {line!r}")


def record_cases():
    rng = random.Random(47)
    rand568 = bytes(rng.randrange(256) for _ in range(568))
    rand1000 = bytes(rng.randrange(256) for _ in range(1000))
    changed = bytearray(DEFAULTS)
    struct.pack_into("<i", changed, 552, 0)  # one measurement per line
    return [
        ("no file", None),
        ("0 bytes", b""),
        ("100 bytes", rand568[:100]),
        ("567 bytes", DEFAULTS[:567]),
        ("568 bytes", bytes(changed)),
        ("1000 bytes", rand1000),
        ("568 random bytes", rand568),
        ("every coded field out of range", out_of_range_record()),
    ]


def test_records():
    for what, content in record_cases():
        with tempfile.TemporaryDirectory() as d:
            if content is not None:
                open(os.path.join(d, SETUP), "wb").write(content)
            r = run_runner(d)
            check(r.returncode == 0, f"{what}: exit {r.returncode} {r.stderr.strip()}")
            check(r.stderr == "", f"{what}: said {r.stderr.strip()!r}")
            check_lines(what, r.stdout)
            loaded = DEFAULTS if content is None else (content[:568] + DEFAULTS[len(content):])[:568]
            saved = open(os.path.join(d, SETUP), "rb").read()
            check(len(saved) == 568 and masked(saved) == masked(loaded), f"{what}: saved record differs")
            check(open(os.path.join(d, SYSTEM), "rb").read()[:4] == b"SVPW", f"{what}: system file")
            check(os.path.getsize(os.path.join(d, PLACEMENT)) == 44, f"{what}: placement file")
            check(temporaries(d) == [], f"{what}: left {temporaries(d)}")


def test_odd_entries():
    # A directory in place of the configuration: defaults, the save fails silently.
    with tempfile.TemporaryDirectory() as d:
        os.mkdir(os.path.join(d, SETUP))
        r = run_runner(d)
        check(r.returncode == 0 and r.stderr == "", f"directory: {r.returncode} {r.stderr!r}")
        check(os.path.isdir(os.path.join(d, SETUP)), "directory: still a directory")
        check(temporaries(d) == [], f"directory: left {temporaries(d)}")
    # A FIFO: the start does not wait for a writer; the exit puts a file in its place.
    with tempfile.TemporaryDirectory() as d:
        os.mkfifo(os.path.join(d, SETUP))
        try:
            r = run_runner(d, timeout=20)
            check(r.returncode == 0 and r.stderr == "", f"fifo: {r.returncode} {r.stderr!r}")
            saved = open(os.path.join(d, SETUP), "rb").read()
            check(masked(saved) == masked(DEFAULTS), "fifo: the defaults are saved")
        except subprocess.TimeoutExpired:
            check(False, "fifo: the runner blocked on the FIFO")
    # A damaged system file: the default service password is in force and written back.
    with tempfile.TemporaryDirectory() as d:
        subprocess.run([PASSWD, d], input="24680\n", capture_output=True, text=True, check=True)
        data = bytearray(open(os.path.join(d, SYSTEM), "rb").read())
        data[40] ^= 0x10
        open(os.path.join(d, SYSTEM), "wb").write(bytes(data))
        r = run_runner(d)
        check(r.returncode == 0, f"damaged system file: exit {r.returncode}")
        ok = subprocess.run([PASSWD, "--check", d], input="73906\n", capture_output=True, text=True)
        check(ok.returncode == 0, "damaged system file: the default is written back")


def test_linked_files():
    # A file that is a symbolic link: the save writes the file the link leads to, in its own
    # directory, and the link stays as it was. A link that leads nowhere is left alone and
    # nothing is written for it.
    old = bytes(DEFAULTS[:376]) + struct.pack("<i", 2) + DEFAULTS[380:]
    script = "press UP\ntick 2\nquit\n"
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, SETUP), "wb").write(old)
        run_runner(d, script)
        expected = {SETUP: open(os.path.join(d, SETUP), "rb").read(), SYSTEM: open(os.path.join(d, SYSTEM), "rb").read()}
    check(expected[SETUP] != old, "linked files: the script changes nothing to save")

    # (what, the linked file, the links as (name in the run's directory or in store/, text),
    #  the file the save must reach, or None)
    cases = [
        ("relative link to another directory", SETUP, [(SETUP, "../store/setup.rec")], "store/setup.rec"),
        ("absolute link", SETUP, [(SETUP, "{store}/setup.rec")], "store/setup.rec"),
        ("chain of two links", SETUP, [(SETUP, "../store/next"), ("store/next", "setup.rec")], "store/setup.rec"),
        ("the system file linked", SYSTEM, [(SYSTEM, "../store/system.rec")], "store/system.rec"),
        ("dangling link", SETUP, [(SETUP, "../store/missing.rec")], None),
        ("loop of links", SETUP, [(SETUP, "loop"), ("run/loop", SETUP)], None),
    ]
    def tree(top):
        return {f"{sub}/{n}" for sub in ("run", "store") for n in os.listdir(os.path.join(top, sub))}

    for what, name, links, reached in cases:
        with tempfile.TemporaryDirectory() as top:
            run_dir, store = os.path.join(top, "run"), os.path.join(top, "store")
            os.mkdir(run_dir)
            os.mkdir(store)
            if reached:
                open(os.path.join(top, reached), "wb").write(old if name == SETUP else b"")
            paths = [(os.path.join(top, link if "/" in link else "run/" + link), text.format(store=store))
                     for link, text in links]
            for path, text in paths:
                os.symlink(text, path)
            before = tree(top)
            r = run_runner(run_dir, script)
            check(r.returncode == 0, f"{what}: exit {r.returncode} {r.stderr.strip()}")
            for path, text in paths:
                check(os.path.islink(path) and os.readlink(path) == text, f"{what}: {path} is no longer the link")
            if reached:
                content = open(os.path.join(top, reached), "rb").read()
                check(content == expected[name], f"{what}: {reached} does not hold the saved record")
            made = sorted(tree(top) - before - {f"run/{n}" for n in (SETUP, SYSTEM, PLACEMENT)})
            check(made == [], f"{what}: files made: {made}")


def test_stale_temporaries():
    # Temporaries of a save that was killed (NAME.XXXXXX, as the save makes them), older than
    # the start, go at the start. Nothing else does: other names, other kinds of file, a
    # temporary of a save under way now, another user's file.
    stale = ["M47SETUP.SET.Ab12Cd", "M47SYS.SET.000000", "M47FPOS.POS.zzzzzz"]
    kept_names = ["M47SETUP.SET.Ab12C", "M47SETUP.SET.Ab12Cde", "M47SETUP.SET.Ab-2Cd", "M47SETUP.SET_Ab12Cd",
                  "OTHER.SET.Ab12Cd", "M47SETUP.SET.Ab12Cd.bak"]
    long_ago = time.time() - 3600
    with tempfile.TemporaryDirectory() as d:
        for name in stale + kept_names:
            open(os.path.join(d, name), "wb").write(b"partial")
            os.utime(os.path.join(d, name), (long_ago, long_ago))
        kept = list(kept_names)
        os.mkdir(os.path.join(d, "M47SYS.SET.Dir123"))
        os.symlink("M47SETUP.SET.Ab12C", os.path.join(d, "M47FPOS.POS.Link12"))
        os.mkfifo(os.path.join(d, "M47SETUP.SET.Fifo12"))
        now_writing = os.path.join(d, "M47SETUP.SET.Now123")
        open(now_writing, "wb").write(b"partial")
        os.utime(now_writing, (time.time() + 3600, time.time() + 3600))
        kept += ["M47SYS.SET.Dir123", "M47FPOS.POS.Link12", "M47SETUP.SET.Fifo12", "M47SETUP.SET.Now123"]
        if os.geteuid() == 0:
            others = os.path.join(d, "M47SYS.SET.Other1")
            open(others, "wb").write(b"partial")
            os.utime(others, (long_ago, long_ago))
            os.chown(others, 65534, 65534)
            kept.append("M47SYS.SET.Other1")
        r = run_runner(d)
        check(r.returncode == 0, f"stale temporaries: exit {r.returncode} {r.stderr.strip()}")
        left = set(os.listdir(d))
        check(not left & set(stale), f"stale temporaries: left {sorted(left & set(stale))}")
        check(set(kept) <= left, f"stale temporaries: removed {sorted(set(kept) - left)}")


def type_digits(digits):
    lines = []
    for d in digits:
        lines += ["press UP"] * int(d) + ["press RIGHT"]
    return "\n".join(lines) + "\npress OK\nshow\n"


def test_service_password():
    with tempfile.TemporaryDirectory() as d:
        locked = bytearray(DEFAULTS)
        struct.pack_into("<i", locked, 380, 1)       # lockout enabled
        struct.pack_into("<i", locked, 380 + 24, 1)  # the Menus key locked
        open(os.path.join(d, SETUP), "wb").write(bytes(locked))
        subprocess.run([PASSWD, d], input="24680\n", capture_output=True, text=True, check=True)
        record = open(os.path.join(d, SYSTEM), "rb").read()
        script = "press MENUS\n" + type_digits("24680") + "press DOWN\npress OK\ntick 3\n" \
                 "press MENUS\n" + type_digits("73906") + "tick 4\npress MENUS\n" + type_digits("00000") + "quit\n"
        r = run_runner(d, script)
        shown = [l for l in r.stdout.splitlines() if l.startswith("display")]
        check(r.returncode == 0, f"service password: exit {r.returncode} {r.stderr}")
        check(len(shown) == 3 and '"Menus use arrows"' in shown[0], f"the new service password opens: {shown}")
        check(len(shown) == 3 and '"Invalid Password"' in shown[1], f"the factory one no longer does: {shown}")
        check(len(shown) == 3 and '"Menus use arrows"' in shown[2], f"the configured one still does: {shown}")
        check(open(os.path.join(d, SYSTEM), "rb").read() == record, "the record is written back unchanged")
        check("24680" not in r.stdout + r.stderr, "the digits are not shown")


def test_other_user():
    # Another user. The write probe before M47SYS.SET lies in the current directory: with a
    # directory of files it cannot write, from a writable current directory the system file
    # is tried and its failure shown once, and M47SETUP.SET and M47FPOS.POS fail silently;
    # from an unwritable one nothing is tried or shown. With a directory of files it can
    # write, from a current directory it cannot write M47SYS.SET is left as it was and the
    # other two are written. The probe is never left behind.
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        skipped.append("another user (needs root and setpriv)")
        return
    for files_writable, cwd_writable, boxes_wanted in ((False, True, 1), (False, False, 0), (True, False, 0)):
        with tempfile.TemporaryDirectory() as d, tempfile.TemporaryDirectory() as cwd:
            os.chmod(d, 0o777 if files_writable else 0o755)
            os.chmod(cwd, 0o777 if cwd_writable else 0o755)
            old = bytes(DEFAULTS[:376]) + struct.pack("<i", 2) + DEFAULTS[380:]
            open(os.path.join(d, SETUP), "wb").write(old)
            old_system = bytes(range(64))
            open(os.path.join(d, SYSTEM), "wb").write(old_system)
            r = run_runner(d, "press UP\ntick 2\nshow\nquit\n", cwd=cwd, user=True)
            what = (f"another user, directory of files {'writable' if files_writable else 'not writable'}, "
                    f"current directory {'writable' if cwd_writable else 'not writable'}")
            check(r.returncode == 0, f"{what}: exit {r.returncode} {r.stderr}")
            boxes = r.stderr.count('message box "Unable To Save System Setup"')
            check(boxes == boxes_wanted, f"{what}: {boxes} message boxes")
            check(open(os.path.join(d, SYSTEM), "rb").read() == old_system, f"{what}: M47SYS.SET was written")
            check(os.listdir(cwd) == [], f"{what}: files left in the current directory: {os.listdir(cwd)}")
            check(temporaries(d) == [], f"{what}: files left {temporaries(d)}")
            if files_writable:
                placement = os.path.join(d, PLACEMENT)
                check(os.path.isfile(placement) and os.path.getsize(placement) == 44, f"{what}: M47FPOS.POS not written")
                check(open(os.path.join(d, SETUP), "rb").read() != old, f"{what}: M47SETUP.SET not written")
            else:
                check(open(os.path.join(d, SETUP), "rb").read() == old, f"{what}: the old file is whole")
                check(not os.path.exists(os.path.join(d, PLACEMENT)), f"{what}: no placement file")


def test_current_directory_gone():
    # Started from a directory that is removed while it runs (no user, root included, can
    # create a file there): the write probe fails, so M47SYS.SET is left as it was and
    # nothing is said; M47SETUP.SET and M47FPOS.POS are saved in --dir.
    with tempfile.TemporaryDirectory() as d, tempfile.TemporaryDirectory() as outside:
        old_system = bytes(range(64))
        open(os.path.join(d, SYSTEM), "wb").write(old_system)
        cwd = os.path.join(outside, "gone")
        os.mkdir(cwd)
        p = subprocess.Popen([RUNNER, "--dir", d, *EPOCH], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, cwd=cwd)
        os.rmdir(cwd)
        out, err = p.communicate("press UP\ntick 2\nshow\nquit\n", timeout=60)
        what = "current directory removed"
        check(p.returncode == 0, f"{what}: exit {p.returncode} {err}")
        check('message box' not in err, f"{what}: {err!r}")
        check(open(os.path.join(d, SYSTEM), "rb").read() == old_system, f"{what}: M47SYS.SET was written")
        for name in (SETUP, PLACEMENT):
            check(os.path.isfile(os.path.join(d, name)), f"{what}: {name} not written")
        check(temporaries(d) == [], f"{what}: files left {temporaries(d)}")


def test_full_disk():
    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        skipped.append("full disk (unshare -m not permitted)")
        return
    with tempfile.TemporaryDirectory() as d, tempfile.TemporaryDirectory() as outside:
        old = os.path.join(outside, "old")
        open(old, "wb").write(bytes(DEFAULTS[:376]) + struct.pack("<i", 2) + DEFAULTS[380:])
        script = os.path.join(outside, "script")
        open(script, "w").write("press UP\ntick 2\nshow\nquit\n")
        shell = f"""
            set -e
            mount --make-rprivate /
            mount -t tmpfs -o size=64k tmpfs "{d}"
            cp "{old}" "{d}/{SETUP}"
            dd if=/dev/zero of="{d}/filler" bs=4k 2>/dev/null || true
            cd "{d}"
            set +e
            "{RUNNER}" --dir "{d}" {' '.join(EPOCH)} "{script}" >"{outside}/out" 2>"{outside}/err"
            echo "status $?"
            cmp -s "{old}" "{d}/{SETUP}" && echo "old kept"
            ls -A "{d}" | tr '\\n' ' ' ; echo
        """
        r = subprocess.run(["unshare", "-m", "sh", "-c", shell], capture_output=True, text=True, timeout=60)
        lines = r.stdout.splitlines()
        err = open(os.path.join(outside, "err")).read() if os.path.exists(os.path.join(outside, "err")) else ""
        check("status 0" in lines, f"full disk: {r.stdout!r} {r.stderr!r}")
        check("old kept" in lines, "full disk: the old M47SETUP.SET is whole")
        check(err.count('message box "Unable To Save System Setup"') == 1, f"full disk: message box {err!r}")
        check(lines[-1].split() == ["M47SETUP.SET", "filler"] if lines else False, f"full disk: left {lines[-1:]}")


def test_killed_at_exit():
    # Killed at random moments around the exit: the file is the old one or the new, whole.
    old = bytes(DEFAULTS[:376]) + struct.pack("<i", 0) + DEFAULTS[380:]
    rng = random.Random(9)
    seen = set()
    for i in range(40):
        with tempfile.TemporaryDirectory() as d:
            open(os.path.join(d, SETUP), "wb").write(old)
            p = subprocess.Popen([RUNNER, "--dir", d, *EPOCH], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, text=True, cwd=d)
            p.stdin.write("press UP\ntick 1\n")
            p.stdin.flush()
            time.sleep(0.01)
            p.stdin.write("quit\n")
            p.stdin.flush()
            time.sleep(rng.random() * 0.004)
            p.send_signal(signal.SIGKILL)
            p.wait()
            saved = open(os.path.join(d, SETUP), "rb").read()
            new_page = struct.unpack_from("<i", saved, 376)[0] if len(saved) == 568 else None
            whole = len(saved) == 568 and saved[:376] == old[:376] and saved[380:] == old[380:]
            check(whole and new_page in (0, 1), f"killed at exit, run {i}: {len(saved)} bytes, page {new_page}")
            seen.add(new_page)
    if len(seen) < 2:
        skipped.append(f"killed at exit: every kill fell on the same side of the save ({seen})")


for test in (test_records, test_odd_entries, test_linked_files, test_stale_temporaries, test_service_password,
             test_other_user, test_current_directory_gone, test_full_disk, test_killed_at_exit):
    test()
for s in skipped:
    print("skipped:", s)
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
