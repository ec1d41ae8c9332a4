#!/usr/bin/env python3
"""m47qv-passwd as an administrator uses it: from a pipe and from a terminal (no echo,
asked twice), refusing anything but five digits, writing only a salted hash, and
--check against the file's record or the default.

usage: passwd_test.py M47QV-PASSWD
"""
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(args, stdin_text, **kw):
    return subprocess.run([TOOL, *args], input=stdin_text, capture_output=True, text=True, timeout=60, **kw)


def system_file(d):
    p = os.path.join(d, "M47SYS.SET")
    return open(p, "rb").read() if os.path.exists(p) else None


def on_terminal(args, lines):
    """Runs the tool on a pseudo-terminal, typing the lines; returns (status, all output)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(TOOL, [TOOL, *args])
    output = b""
    typed = list(lines)
    mark = 0  # where the output stood when the last line was typed
    while True:
        if not select.select([fd], [], [], 30)[0]:
            os.kill(pid, signal.SIGKILL)  # waiting for input that never comes
            output += b"<no output for 30 s>"
            break
        try:
            chunk = os.read(fd, 1024)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        # Type the next line once a new prompt has been printed since the last one: the
        # tool flushes pending input when it turns the echo off for a prompt.
        if typed and output[mark:].strip().endswith(b":"):
            os.write(fd, typed.pop(0).encode() + b"\n")
            mark = len(output)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), output.decode(errors="replace")


with tempfile.TemporaryDirectory() as d:
    # The default is in force without a file.
    check(run(["--check", d], "73906\n").returncode == 0, "the default without a file")
    check(run(["--check", d], "24680\n").returncode == 1, "another password without a file")

    # Set from a pipe.
    r = run([d], "24680\n")
    check(r.returncode == 0, f"set from a pipe: {r.returncode} {r.stderr}")
    data = system_file(d)
    check(data is not None and len(data) == 64 and data[:4] == b"SVPW", "a 64-byte record")
    check(data is not None and b"24680" not in data, "no digits in the file")
    check("24680" not in r.stdout + r.stderr, "the digits are not printed")
    check(data is not None and struct.unpack_from("<I", data, 8)[0] == 100000, "100000 iterations")
    check(run(["--check", d], "24680\n").returncode == 0, "the new password checks")
    check(run(["--check", d], "73906\n").returncode == 1, "the default no longer checks")

    # A new salt every time: the same digits give another record.
    run([d], "24680\n")
    check(system_file(d) != data, "a new salt each time")

    # Anything but five digits is refused and leaves the file alone.
    before = system_file(d)
    for bad in ["1234\n", "123456\n", "12a45\n", " 12345\n", "", "\n", "1" * 500 + "\n"]:
        r = run([d], bad)
        check(r.returncode == 2, f"refused {bad!r}: {r.returncode}")
        check(system_file(d) == before, f"file unchanged after {bad!r}")
        check(bad.strip() == "" or bad.strip() not in r.stderr, f"{bad!r} is not echoed")

    # Input that never ends a line: refused once the line is past its 63 characters,
    # instead of reading on for ever.
    def endless(byte):
        """A process writing the byte without end, as standard input."""
        return subprocess.Popen([sys.executable, "-c", f"import os\nwhile True: os.write(1, {byte!r} * 65536)"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    for what, args, source in [("set, /dev/zero", [d], None), ("--check, /dev/zero", ["--check", d], None),
                               ("set, digits without a line end", [d], b"1"), ("--check, spaces", ["--check", d], b" ")]:
        writer = endless(source) if source else None
        stdin = writer.stdout if writer else open("/dev/zero", "rb")
        try:
            r = subprocess.run([TOOL, *args], stdin=stdin, capture_output=True, text=True, timeout=20)
            check(r.returncode == 2 and "longer than 63 characters" in r.stderr, f"{what}: {r.returncode} {r.stderr[:200]!r}")
            check(len(r.stderr) < 200 and "11111" not in r.stderr, f"{what}: said {r.stderr[:200]!r}")
        except subprocess.TimeoutExpired:
            check(False, f"{what}: still reading after 20 s")
        finally:
            stdin.close()
            if writer:
                writer.kill()
                writer.wait()
        check(system_file(d) == before, f"{what}: file unchanged")

    # The iteration count.
    check(run(["--iterations", "20000", d], "11111\n").returncode == 0, "--iterations 20000")
    check(struct.unpack_from("<I", system_file(d), 8)[0] == 20000, "20000 in the record")
    for n in ["5", "2000000", "x"]:
        check(run(["--iterations", n, d], "11111\n").returncode == 2, f"--iterations {n} refused")

    # On a terminal: asked twice, never echoed.
    status, out = on_terminal([d], ["13579", "13579"])
    check(status == 0, f"set on a terminal: {status} {out!r}")
    check("13579" not in out, f"echoed on the terminal: {out!r}")
    check("Again" in out, "asked twice")
    check(run(["--check", d], "13579\n").returncode == 0, "the terminal's password checks")
    before = system_file(d)
    status, out = on_terminal([d], ["13579", "97531"])
    check(status == 1 and system_file(d) == before, "two different entries change nothing")
    check("13579" not in out and "97531" not in out, "nothing echoed on a mismatch")

    # A directory the user cannot write: the tool says so and exits 1.
    if os.geteuid() == 0 and shutil.which("setpriv"):
        os.chmod(d, 0o755)
        r = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", TOOL, d],
                           input="22222\n", capture_output=True, text=True, timeout=60)
        check(r.returncode == 1 and "cannot write" in r.stderr, f"unwritable directory: {r.returncode} {r.stderr}")
        check(system_file(d) == before, "unwritable directory: file unchanged")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
