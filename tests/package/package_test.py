#!/usr/bin/env python3
"""The Debian package as Debian and its users expect it, made by CPack from this build tree
into a directory of the test's own (the same packaging as `make package`, over this tree's
programs):

- lintian reports no error and no warning on the .deb and on the -dbgsym .ddeb;
- it holds the three programs (stripped; their debugging information in the .ddeb, by
  build id), their manual pages and the changelog compressed with gzip -9n, the
  machine-readable copyright file, the user guide and every picture it shows, the desktop
  entry and the AppStream metadata under one application id, and the icon at 32, 64, 128
  and 256 pixels and scalable;
- the changelog, the AppStream release and the programs all carry project()'s version;
  appstreamcli validates the metadata;
- installed with dpkg into a root of its own (dpkg --root, as root or not), the programs
  run from there: m47qv keeps the instrument's files in $XDG_DATA_HOME/m47qv and nothing
  beside itself, and finds the installed guide in HTML; every link and picture of the
  installed guide (guide.html, guide.md) names a file installed beside it or a place in
  it; dpkg -r then leaves nothing of the package in that root's /usr.

usage: package_test.py BUILD_DIR VERSION
"""
import email.utils
import gzip
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from guide_links import broken_links  # noqa: E402

BUILD, VERSION = sys.argv[1], sys.argv[2]
failures = []
skipped = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(command, **kw):
    kw.setdefault("capture_output", True)
    kw.setdefault("text", True)
    kw.setdefault("timeout", 300)
    return subprocess.run(command, **kw)


def contents(deb):
    """The package's members: path (without the leading ./) to (mode, link target)."""
    r = run(["dpkg-deb", "--fsys-tarfile", deb], text=False)
    listing = run(["tar", "-tvf", "-"], input=r.stdout, text=False).stdout.decode()
    members = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        name = fields[5]
        target = None
        if " -> " in name:
            name, target = name.split(" -> ", 1)
        members[name.lstrip("./").rstrip("/")] = (fields[0], target)
    return members


def member(deb, path):
    r = run(["dpkg-deb", "--fsys-tarfile", deb], text=False)
    return run(["tar", "-xOf", "-", "./" + path], input=r.stdout, text=False).stdout


def gzip_made_with_9n(data):
    """True for gzip data without a name or a time stamp, at the best compression."""
    if len(data) < 10 or data[:2] != b"\x1f\x8b":
        return False
    flags, mtime, extra = data[3], struct.unpack_from("<I", data, 4)[0], data[8]
    return flags & 0x08 == 0 and mtime == 0 and extra == 2


def make_packages(work):
    r = run(["cpack", "-G", "DEB", "-B", work, "--config", os.path.join(BUILD, "CPackConfig.cmake")], cwd=BUILD)
    if not check(r.returncode == 0, f"cpack failed: {r.stdout[-2000:]} {r.stderr[-2000:]}"):
        return None, None
    debs = [os.path.join(work, f) for f in os.listdir(work) if f.endswith(".deb")]
    ddebs = [os.path.join(work, f) for f in os.listdir(work) if f.endswith(".ddeb")]
    check([os.path.basename(d) for d in debs] == [f"m47qv_{VERSION}_amd64.deb"], f"packages made: {debs}")
    check([os.path.basename(d) for d in ddebs] == [f"m47qv-dbgsym_{VERSION}_amd64.ddeb"], f"debug packages: {ddebs}")
    return (debs[0] if debs else None), (ddebs[0] if ddebs else None)


def test_lintian(deb, ddeb):
    if not shutil.which("lintian"):
        skipped.append("lintian (not installed)")
        return
    for package in filter(None, (deb, ddeb)):
        r = run(["lintian", "--fail-on", "error,warning", "--display-info", "--pedantic", package])
        tags = [line for line in r.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
        print(f"lintian {os.path.basename(package)}: exit {r.returncode}" + "".join(f"\n  {t}" for t in tags))
        bad = [t for t in tags if t[:2] in ("E:", "W:")]
        check(r.returncode == 0 and not bad, f"lintian on {os.path.basename(package)}: {bad} {r.stderr[-500:]}")


def test_contents(deb, ddeb):
    files = contents(deb)
    app_id = None
    for path in files:
        m = re.fullmatch(r"usr/share/metainfo/(.+)\.metainfo\.xml", path)
        if m:
            app_id = m.group(1)
    check(app_id is not None and re.fullmatch(r"[a-z0-9]+(\.[a-z0-9-]+)+", app_id) is not None,
          f"no AppStream metadata with a reverse-domain id: {sorted(files)}")
    wanted = ["usr/bin/m47qv", "usr/bin/m47qv-script", "usr/bin/m47qv-passwd", "usr/bin/m47qv-setup",
              "usr/share/man/man1/m47qv.1.gz", "usr/share/man/man1/m47qv-script.1.gz",
              "usr/share/man/man1/m47qv-passwd.1.gz", "usr/share/man/man1/m47qv-setup.1.gz",
              "usr/share/doc/m47qv/copyright",
              "usr/share/doc/m47qv/changelog.gz", "usr/share/doc/m47qv/guide.md", "usr/share/doc/m47qv/guide.html",
              f"usr/share/applications/{app_id}.desktop", f"usr/share/metainfo/{app_id}.metainfo.xml",
              "usr/share/icons/hicolor/scalable/apps/m47qv.svg",
              "usr/share/doc/m47qv/exercises/high-alarm.m47", "usr/share/doc/m47qv/exercises/high-alarm-solution.m47",
              "usr/share/doc/m47qv/exercises/sensor-fault.SET"]
    wanted += [f"usr/share/icons/hicolor/{n}x{n}/apps/m47qv.png" for n in (32, 64, 128, 256)]
    for path in wanted:
        check(path in files, f"the package lacks /{path}")
    check(not any(p.startswith(("etc/", "var/", "opt/", "home/")) or p.endswith(".build-tree") for p in files),
          f"files outside /usr or the build tree's mark: {[p for p in files if not p.startswith('usr')]}")

    # Compressed as Debian wants: gzip -9n.
    for path in [p for p in files if p.endswith(".gz")]:
        check(gzip_made_with_9n(member(deb, path)), f"/{path} is not compressed with gzip -9n")

    # The programs are stripped, and their debugging information is in the .ddeb by build id.
    with tempfile.TemporaryDirectory() as t:
        run(["dpkg-deb", "-x", deb, t])
        ids = []
        for name in ("m47qv", "m47qv-script", "m47qv-passwd", "m47qv-setup"):
            program = os.path.join(t, "usr/bin", name)
            sections = run(["readelf", "-S", "-W", program]).stdout
            check(".symtab" not in sections and ".debug_info" not in sections and ".comment" not in sections,
                  f"/usr/bin/{name} is not stripped")
            m = re.search(r"Build ID: ([0-9a-f]+)", run(["readelf", "-n", program]).stdout)
            if check(m is not None, f"/usr/bin/{name} has no build id"):
                ids.append(m.group(1))
        if ddeb:
            debug = contents(ddeb)
            for build_id in ids:
                check(f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug" in debug,
                      f"the .ddeb lacks the debugging information of build id {build_id}")

        # The copyright file is machine-readable (DEP-5) and names the fonts' licence.
        copyright_text = open(os.path.join(t, "usr/share/doc/m47qv/copyright")).read()
        check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
              "the copyright file is not machine-readable")
        check("License: public-domain" in copyright_text and "misc-fixed" in copyright_text,
              "the copyright file does not name the fonts' licence")

        # One version everywhere: the changelog's newest entry, the AppStream release, the programs.
        changelog = gzip.decompress(open(os.path.join(t, "usr/share/doc/m47qv/changelog.gz"), "rb").read()).decode()
        head = re.match(r"m47qv \(([^)]+)\) \w+; urgency=\w+\n", changelog)
        check(head is not None and head.group(1) == VERSION, f"the changelog's newest entry: {changelog[:60]!r}")
        trailer = re.search(r"^ -- (.+ <[^>]+>)  (.+)$", changelog, re.M)
        changed = email.utils.parsedate_to_datetime(trailer.group(2)) if trailer else None
        metainfo = ET.parse(os.path.join(t, f"usr/share/metainfo/{app_id}.metainfo.xml")).getroot()
        check(metainfo.findtext("id") == app_id, f"the metadata's id is {metainfo.findtext('id')}, not {app_id}")
        check(metainfo.findtext("launchable") == f"{app_id}.desktop", "the metadata does not launch the desktop entry")
        release = metainfo.find("releases/release")
        check(release is not None and release.get("version") == VERSION, "the metadata's release is not the version")
        check(changed is not None and release is not None and release.get("date") == changed.date().isoformat(),
              f"the metadata's release date {release.get('date') if release is not None else None} is not the "
              f"changelog's {changed}")
        control = run(["dpkg-deb", "-f", deb, "Maintainer", "Version", "Description"]).stdout
        check(f"Version: {VERSION}" in control, f"the package's version: {control}")
        check(trailer is not None and f"Maintainer: {trailer.group(1)}" in control,
              "the changelog's maintainer is not the package's")
        check(len(control.split("Description:", 1)[-1].splitlines()) > 5, "the extended description is short")

        # Every picture the guide shows is installed beside it.
        guide = open(os.path.join(t, "usr/share/doc/m47qv/guide.md")).read()
        for picture in re.findall(r"!\[[^]]*\]\(([^)\s]+)", guide):
            if "://" not in picture:
                check(os.path.isfile(os.path.join(t, "usr/share/doc/m47qv", picture)),
                      f"the guide shows {picture}, which is not installed beside it")

        # The icons are what their folders say.
        for n in (32, 64, 128, 256):
            png = open(os.path.join(t, f"usr/share/icons/hicolor/{n}x{n}/apps/m47qv.png"), "rb").read()
            check(png[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", png[16:24]) == (n, n), f"the {n}x{n} icon")

        if shutil.which("appstreamcli"):
            r = run(["appstreamcli", "validate", "--no-net", "--pedantic",
                     os.path.join(t, f"usr/share/metainfo/{app_id}.metainfo.xml")])
            check(r.returncode == 0, f"appstreamcli validate: {r.stdout} {r.stderr}")
        else:
            skipped.append("appstreamcli validate (not installed)")
        if shutil.which("desktop-file-validate"):
            r = run(["desktop-file-validate", os.path.join(t, f"usr/share/applications/{app_id}.desktop")])
            check(r.returncode == 0 and r.stdout.strip() == "", f"desktop-file-validate: {r.stdout} {r.stderr}")
        else:
            skipped.append("desktop-file-validate (not installed)")


def test_installed(deb):
    with tempfile.TemporaryDirectory() as t:
        root = os.path.join(t, "root")
        for d in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"):
            os.makedirs(os.path.join(root, d))
        for f in ("status", "available"):
            open(os.path.join(root, "var/lib/dpkg", f), "w").close()
        dpkg = ["dpkg", f"--root={root}", f"--log={t}/dpkg.log", "--force-not-root", "--force-depends"]
        r = run([*dpkg, "-i", deb])
        if not check(r.returncode == 0, f"dpkg -i: {r.stdout} {r.stderr}"):
            return
        usr = os.path.join(root, "usr")
        installed = sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(usr) for f in fs)

        env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(t, "home"), "XDG_DATA_HOME": os.path.join(t, "data"),
               "XDG_CONFIG_HOME": os.path.join(t, "config"), "XDG_RUNTIME_DIR": os.path.join(t, "run")}
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        for name in ("m47qv", "m47qv-script", "m47qv-passwd", "m47qv-setup"):
            r = run([os.path.join(usr, "bin", name), "--version"], env=env)
            check(r.stdout == f"{name} {VERSION}\n", f"installed {name} --version: {r.stdout!r} {r.stderr!r}")
        # The headless runner in a directory of its choosing.
        files = os.path.join(t, "files")
        os.mkdir(files)
        r = run([os.path.join(usr, "bin/m47qv-script"), "--dir", files, "--epoch", "1700000000"],
                input="press MENUS\nshow\nquit\n", env=env)
        check(r.returncode == 0 and "Menus use arrows" in r.stdout, f"installed m47qv-script: {r.stdout} {r.stderr}")
        check(sorted(os.listdir(files)) == ["M47FPOS.POS", "M47SETUP.SET", "M47SYS.SET"], f"m47qv-script wrote {os.listdir(files)}")

        # The installed app, on SDL's dummy driver: its files in $XDG_DATA_HOME/m47qv.
        app = subprocess.Popen([os.path.join(usr, "bin/m47qv")], env=dict(env, SDL_VIDEODRIVER="dummy", M47QV_TRACE="1"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 30
        trace = ""
        while time.monotonic() < deadline and "first frame" not in trace:
            line = app.stdout.readline()
            if not line:
                break
            trace += line
        app.send_signal(signal.SIGTERM)
        try:
            out, err = app.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            app.kill()
            out, err = app.communicate()
        trace += out
        data = os.path.join(t, "data", "m47qv")
        check(app.returncode == 0, f"installed m47qv: exit {app.returncode} {err}")
        check(f"files {data}\n" in trace, f"installed m47qv keeps its files elsewhere: {trace[:300]!r}")
        check(f"guide {usr}/share/doc/m47qv/guide.html\n" in trace, f"installed m47qv looks for the guide elsewhere: {trace[:300]!r}")
        for fault in broken_links(os.path.join(usr, "share/doc/m47qv")):
            check(False, f"the installed guide: {fault}")
        check(os.path.isdir(data) and sorted(os.listdir(data)) == ["M47FPOS.POS", "M47SETUP.SET", "M47SYS.SET"],
              f"installed m47qv wrote {os.listdir(data) if os.path.isdir(data) else 'nothing'} in {data}")
        now = sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(usr) for f in fs)
        check(now == installed, f"the programs wrote into /usr: {sorted(set(now) - set(installed))}")

        r = run([*dpkg, "-r", "m47qv"])
        check(r.returncode == 0, f"dpkg -r: {r.stdout} {r.stderr}")
        left = [os.path.relpath(os.path.join(d, f), root) for d, ds, fs in os.walk(usr) for f in fs + ds]
        check(not os.path.exists(usr) or left == [], f"dpkg -r left in /usr: {left}")


with tempfile.TemporaryDirectory() as work:
    start = time.monotonic()
    deb, ddeb = make_packages(work)
    if deb:
        print(f"{os.path.basename(deb)}: {os.path.getsize(deb)} bytes"
              + (f"; {os.path.basename(ddeb)}: {os.path.getsize(ddeb)} bytes" if ddeb else ""))
        test_lintian(deb, ddeb)
        test_contents(deb, ddeb)
        test_installed(deb)
    print(f"package test: {time.monotonic() - start:.1f} s")
for s in skipped:
    print("skipped:", s)
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
