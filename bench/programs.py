#!/usr/bin/env python3
"""Start-up time, idle CPU and resident memory of the windowed programs.

    programs.py [--seconds 60] [--runs 5] [--desktop M47QV] [--exe M47QV.EXE]
                [--trace-exe M47QV-TRACE.EXE] [--wine-prefix DIR] [--only startup|idle]
                [--screen WxH] [--window WxH] [--wm openbox] [--no-winebus]
                [--desktop-before M47QV] [--exe-before M47QV.EXE] [--trainer]

Each program runs in an X display of its own (Xvfb, 1280x800 unless --screen says
otherwise), from a scratch directory that stands for the one beside the executable, with
the menus closed (nothing is clicked). With --wm the desktop app runs under that window
manager, started on the display first. With --desktop-before or --exe-before an earlier
build is measured the same way in the same run, after the current one, for a before and
after side by side. With --window the desktop app's window is sized to
WxH (xdotool) before the idle time is measured, as a user drags or maximises it: the panel
is then shown at the scale that fits that size. With --trainer the desktop app's idle time
is measured as a trainer leaves it: the Process panel shown (F9) with 8 hours of trend in
view (its "8 h" span), the instrument in the menus. It plays a lesson (--play) of 8 hours of cycles, stepped through at
once (N), a press of MENUS, and a day of cycles in real time (Space), whose panel and trend
show the lesson's instrument.

start-up   The time from starting the process to its first paint, before the two start-up
           lines: for the desktop app the trace line "first frame" (M47QV_TRACE=1), for the
           Windows program the trace line of the first start-up line's text (M47QV-trace.exe,
           WINEDEBUG=+debugstr), read from the pipe as it arrives. The median and the range
           of --runs starts. Under Wine both warm (another Windows program runs, so Wine's
           services and desktop are up) and cold (they start with the program; the
           wineserver runs).
idle       After the start-up lines and a few cycles, the CPU time (the scheduler's own
           count of every thread's running time, /proc/PID/task/*/schedstat, to the
           nanosecond) over --seconds, as a percentage of one core, and VmRSS and VmHWM
           from /proc/PID/status at the end. Under Wine, every process of the Wine prefix is
           counted: the program, the wineserver and Wine's helper processes; Wine's notepad,
           idle, is measured first the same way, for what Wine itself costs. The X server's
           own CPU time over the same time is shown beside it, and the wake-ups (context
           switches of all threads) a second, in all and for each process.

The desktop app defaults to build/release/shell/desktop/m47qv, the Windows programs to
build/windows/ (`make windows`); a program that is not built is skipped. Benchmarks are not
tests: this prints figures and checks nothing.
"""
import argparse
import contextlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 6  # the two start-up lines, then a few cycles with their blink


class Xvfb:
    """An X display of our own, 1280x800x24 unless another size is given."""

    def __init__(self, screen="1280x800"):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def cpu_ticks(pid):
    """utime + stime of a process, in clock ticks; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat(5)


def cpu_seconds(pid):
    """The time all threads of a process have run, in seconds, to the nanosecond the
    scheduler counts (/proc/PID/task/*/schedstat), or from the clock ticks of utime + stime
    where the kernel keeps no schedstat; None once it is gone."""
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    total = 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            ticks = cpu_ticks(pid)
            return None if ticks is None else ticks / TICKS
    return total / 1e9


def memory_kb(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(rest.split()[0])
    except OSError:
        pass
    return values


def switches(pid):
    """Context switches of all threads of a process: how often it woke up and slept again."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def prefix_processes(prefix):
    """The processes whose environment names this Wine prefix."""
    wanted = ("WINEPREFIX=" + prefix).encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


def watch_lines(stream, marker, found):
    """Reads a pipe to its end; sets found[0] to the time of the first line with marker."""
    for raw in iter(stream.readline, b""):
        if found[0] is None and marker(raw.decode("latin-1")):
            found[0] = time.monotonic()


def timed_start(argv, env, cwd, marker, from_stderr, timeout=20.0):
    """Starts a program and returns (process, seconds to the marked line)."""
    found = [None]
    start = time.monotonic()
    process = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL if from_stderr else subprocess.PIPE,
                               stderr=subprocess.PIPE if from_stderr else subprocess.DEVNULL)
    reader = threading.Thread(target=watch_lines,
                              args=(process.stderr if from_stderr else process.stdout, marker, found),
                              daemon=True)
    reader.start()
    deadline = start + timeout
    while found[0] is None and time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.002)
    if found[0] is None:
        raise RuntimeError(f"{argv[-1]}: no first paint within {timeout:.0f} s")
    return process, found[0] - start


def stop(process, close):
    close(process)
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def measure_idle(pids_now, seconds, xserver_pid):
    """CPU seconds per process over the window, and the X server's."""
    before = {pid: cpu_seconds(pid) for pid in pids_now()}
    switches_before = {pid: switches(pid) for pid in before}
    x_before = cpu_seconds(xserver_pid)
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = {}
    for pid in set(before) | set(pids_now()):
        after = cpu_seconds(pid)
        if after is None:
            continue
        used[pid] = after - (before.get(pid) or 0)
    x_used = cpu_seconds(xserver_pid) - x_before
    woke_by = {pid: switches(pid) - switches_before.get(pid, 0) for pid in used}
    return used, x_used, elapsed, sum(woke_by.values()), woke_by


def report_startup(name, times):
    if os.environ.get("M47_BENCH_VERBOSE"):
        print(f"{name}: starts " + ", ".join(f"{t * 1000:.0f}" for t in times) + " ms")
    ms = sorted(t * 1000 for t in times)
    print(f"{name}: start to first paint: median {statistics.median(ms):.0f} ms "
          f"(min {ms[0]:.0f}, max {ms[-1]:.0f}, {len(ms)} starts)")


def report_idle(name, measured, memory_kb_values, names=None, memory=True):
    used, x_used, elapsed, woke, woke_by = measured
    total = sum(used.values())
    print(f"{name}: idle CPU {100 * total / elapsed:.4f} % of one core over {elapsed:.0f} s "
          f"({total * 1000:.1f} ms), {woke / elapsed:.1f} wake-ups a second; "
          f"X server {100 * x_used / elapsed:.4f} %")
    if names:
        for pid, seconds in sorted(used.items(), key=lambda item: -item[1]):
            print(f"    {names.get(pid, process_name(pid)):<20} {100 * seconds / elapsed:.4f} %, "
                  f"{woke_by.get(pid, 0) / elapsed:.1f} wake-ups a second")
    if memory:
        print(f"{name}: resident memory VmRSS {memory_kb_values.get('VmRSS', 0) / 1024:.1f} MB, "
              f"VmHWM {memory_kb_values.get('VmHWM', 0) / 1024:.1f} MB")


# ---- the desktop app ---------------------------------------------------------------------

def desktop_environment(display, work):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("M47QV_TRACE", None)
    return env


def close_desktop(process):
    process.send_signal(signal.SIGTERM)  # SDL turns it into a quit, as closing the window does


def size_window(env, size):
    """Sizes the desktop app's window to WxH, as a user drags its frame."""
    found = subprocess.run(["xdotool", "search", "--sync", "--name", "Velmoran M47QV"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20, check=True)
    width, height = size.split("x")
    for window in found.stdout.split():
        subprocess.run(["xdotool", "windowsize", window.decode(), width, height], env=env, check=True)


@contextlib.contextmanager
def desktop_run(binary, args, prefix):
    """A scratch directory holding a copy of the desktop app, and a display of its own (with
    the window manager asked for): (the app, its environment, the directory, the Xvfb)."""
    work = tempfile.mkdtemp(prefix=prefix)
    xvfb = Xvfb(args.screen)
    wm = start_window_manager(args.wm, xvfb.display)
    try:
        app = os.path.join(work, "m47qv")
        shutil.copy(binary, app)
        yield app, desktop_environment(xvfb.display, work), work, xvfb
    finally:
        if wm:
            wm.terminate()
            wm.wait()
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)


def run_desktop(binary, args, label="desktop app"):
    with desktop_run(binary, args, "m47-desktop-") as (app, env, work, xvfb):
        if args.only != "idle":
            times = []
            for _ in range(args.runs):
                process, seconds = timed_start([app], dict(env, M47QV_TRACE="1"), work,
                                               lambda line: line.startswith("first frame"), False)
                times.append(seconds)
                stop(process, close_desktop)
            report_startup(label + (f" under {args.wm}" if args.wm else ""), times)
        if args.only != "startup":
            process = subprocess.Popen([app], env=env, cwd=work, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(SETTLE_SECONDS)
            if args.window:
                size_window(env, args.window)
                time.sleep(SETTLE_SECONDS)
            measured = measure_idle(lambda: [process.pid], args.seconds, xvfb.process.pid)
            memory = memory_kb(process.pid)
            stop(process, close_desktop)
            where = f"screen {args.screen}" + (f", window {args.window}" if args.window else "")
            report_idle(f"{label} ({where})", measured, memory)


TRAINER_LESSON = "tick 28800\npress MENUS\ntick 86400\n"


def run_trainer(binary, args, label="desktop app"):
    """Idle with the Process panel shown over 8 h of trend, the instrument in the menus."""
    with desktop_run(binary, args, "m47-trainer-") as (app, env, work, xvfb):
        lesson = os.path.join(work, "trainer.m47")
        with open(lesson, "w") as f:
            f.write(TRAINER_LESSON)
        process = subprocess.Popen([app, "--play", lesson], env=dict(env, M47QV_TRACE="1"), cwd=work,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
        found = threading.Event()
        lines = []

        def read():
            for line in process.stdout:
                lines.append(line)
                if line.startswith("replay step to line 2"):
                    found.set()

        threading.Thread(target=read, daemon=True).start()
        time.sleep(SETTLE_SECONDS)
        for key in ("F9", "n"):
            subprocess.run(["xdotool", "key", key], env=env, check=False)
            time.sleep(0.5)
        # The first step runs 8 hours of the lesson's instrument in slices of a minute.
        deadline = time.monotonic() + 120
        while not any(l.startswith("replay step to line 1") for l in lines) and time.monotonic() < deadline:
            time.sleep(0.2)
        for key in ("n", "space"):
            subprocess.run(["xdotool", "key", key], env=env, check=False)
            time.sleep(0.5)
        if not found.wait(10):
            print(f"{label} with the trainer's panel: the lesson did not reach the menus, skipped")
            return
        # The trend's own "8 h" span button (a replay's panel takes no other press): the
        # window at 1x on the 1280x800 screen, the panel beside the 801-pixel picture.
        wid = subprocess.run(["xdotool", "search", "--sync", "--name", "Velmoran M47QV"], env=env,
                             capture_output=True, text=True).stdout.split()[0]
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True, text=True).stdout.split())
        subprocess.run(["xdotool", "mousemove", str(int(geometry["X"]) + 801 + 121), str(int(geometry["Y"]) + 299),
                        "click", "1", "mousemove", "0", "0"], env=env, check=False)
        time.sleep(SETTLE_SECONDS)
        measured = measure_idle(lambda: [process.pid], args.seconds, xvfb.process.pid)
        memory = memory_kb(process.pid)
        stop(process, close_desktop)
        report_idle(f"{label} in the menus, Process panel with 8 h of trend (screen {args.screen})", measured, memory)


def start_window_manager(name, display):
    """A window manager on the display (--wm), once it has announced itself; None without one."""
    if not name:
        return None
    env = dict(os.environ, DISPLAY=display)
    wm = subprocess.Popen([name], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True)
        if "window id" in probe.stdout:
            return wm
        time.sleep(0.05)
    raise RuntimeError(f"{name} did not start")


# ---- M47QV.exe under Wine ----------------------------------------------------------------

def make_prefix(prefix, given):
    if given:
        shutil.copytree(given, prefix, symlinks=True)
        return
    script = os.path.join(ROOT, "tests", "e2e", "wine_prefix.sh")
    subprocess.run(["bash", script, prefix], check=True, stdout=subprocess.DEVNULL)


def wine_environment(display, prefix, debug, no_winebus=False):
    overrides = "mscoree,mshtml=" + (";winebus.sys=d" if no_winebus else "")
    return dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, WINEDEBUG=debug, WINEDLLOVERRIDES=overrides)


def close_by_name(env, *images):
    """Closes Windows programs as closing their window does (taskkill sends WM_CLOSE)."""
    def close(process):
        for image in images:
            subprocess.run(["wine", "taskkill", "/im", image], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return close


def close_exe(env):
    return close_by_name(env, "M47QV.exe", "M47QV-trace.exe")


def run_exe(exe, trace_exe, args):
    work = tempfile.mkdtemp(prefix="m47-wine-")
    prefix = os.path.join(work, "prefix")
    make_prefix(prefix, args.wine_prefix)
    xvfb = Xvfb(args.screen)
    quiet = wine_environment(xvfb.display, prefix, "-all", args.no_winebus)
    try:
        subprocess.run(["wineserver", "-p20"], env=quiet, check=True)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=quiet, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        if args.only != "idle" and trace_exe:
            program = os.path.join(work, "M47QV-trace.exe")
            shutil.copy(trace_exe, program)
            traced = wine_environment(xvfb.display, prefix, "-all,+debugstr", args.no_winebus)

            def starts():
                times = []
                for _ in range(args.runs):
                    process, seconds = timed_start(["wine", program], traced, work,
                                                   lambda line: "8157  Ver3.3" in line and " text " in line, True)
                    times.append(seconds)
                    stop(process, close_exe(quiet))
                    time.sleep(1)
                return times

            # Warm: another Windows program runs (a console waiting for input), so Wine's
            # services and desktop are up, as in a session. Cold: nothing else runs, so each
            # start brings them up again (the wineserver itself stays).
            keeper = subprocess.Popen(["wine", "cmd"], env=quiet, cwd=work, stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(2)
            report_startup("M47QV.exe under Wine, warm", starts())
            keeper.stdin.close()
            keeper.wait(timeout=15)
            time.sleep(5)
            report_startup("M47QV.exe under Wine, cold", starts())
        if args.only != "startup" and exe:
            # For comparison, what Wine costs for an idle program with a window and no timers
            # of its own: its notepad, counted the same way.
            notepad = subprocess.Popen(["wine", "notepad"], env=quiet, cwd=work, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(SETTLE_SECONDS)
            names = {pid: process_name(pid) for pid in prefix_processes(prefix)}
            measured = measure_idle(lambda: prefix_processes(prefix), args.seconds, xvfb.process.pid)
            stop(notepad, close_by_name(quiet, "notepad.exe"))
            report_idle("notepad under Wine, for comparison (all processes of the prefix)", measured, {}, names,
                        memory=False)
            for label, path in [("M47QV.exe", exe)] + ([("M47QV.exe before", args.exe_before)] if args.exe_before else []):
                time.sleep(2)
                program = os.path.join(work, "M47QV.exe")
                shutil.copy(path, program)
                process = subprocess.Popen(["wine", program], env=quiet, cwd=work, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(SETTLE_SECONDS)
                names = {pid: process_name(pid) for pid in prefix_processes(prefix)}
                measured = measure_idle(lambda: prefix_processes(prefix), args.seconds, xvfb.process.pid)
                memory = memory_kb(process.pid)
                stop(process, close_exe(quiet))
                report_idle(f"{label} under Wine (all processes of the prefix)", measured, memory, names)
    finally:
        subprocess.run(["wineserver", "-k"], env=quiet, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)


def existing(path):
    return path if path and os.path.isfile(path) else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--desktop", default=os.path.join(ROOT, "build/release/shell/desktop/m47qv"))
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/windows/M47QV.exe"))
    parser.add_argument("--trace-exe", default=os.path.join(ROOT, "build/windows/M47QV-trace.exe"))
    parser.add_argument("--wine-prefix", help="a ready Wine prefix to copy (default: make one)")
    parser.add_argument("--only", choices=("startup", "idle"))
    parser.add_argument("--no-winebus", action="store_true",
                        help="run Wine without its HID bus driver (winebus.sys), whose device thread "
                             "polls for input devices while any Windows program with a window runs")
    parser.add_argument("--screen", default="1280x800", help="the X display's size, WxH")
    parser.add_argument("--window", help="size the desktop app's window to WxH before the idle time")
    parser.add_argument("--wm", help="run the desktop app under this window manager (e.g. openbox)")
    parser.add_argument("--desktop-before", help="an earlier build of the desktop app, measured after it the same way")
    parser.add_argument("--exe-before", help="an earlier build of M47QV.exe, measured after it the same way")
    parser.add_argument("--trainer", action="store_true",
                        help="the desktop app in the menus with the Process panel over 8 h of trend")
    args = parser.parse_args()

    desktop = existing(args.desktop)
    exe, trace_exe = existing(args.exe), existing(args.trace_exe)
    if desktop and args.trainer:
        run_trainer(desktop, args)
        if existing(args.desktop_before):
            run_trainer(args.desktop_before, args, "desktop app before")
        return 0
    if desktop:
        run_desktop(desktop, args)
        if existing(args.desktop_before):
            run_desktop(args.desktop_before, args, "desktop app before")
    else:
        print(f"desktop app: {args.desktop} not built, skipped")
    if (exe or trace_exe) and shutil.which("wine"):
        run_exe(exe, trace_exe, args)
    else:
        print(f"M47QV.exe: {args.exe} not built (or no Wine), skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
