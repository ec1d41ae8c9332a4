#!/usr/bin/env python3
"""Writes the user guide's screen reference, its menu diagram and its labelled picture of
the panel, from the screen table's help and the routes the engine takes.

    reference.py RUNNER DATA [GUIDE]
    reference.py RUNNER DATA --check GUIDE

RUNNER is m47qv-script, DATA m47qv-guide-data (which prints the screens' help, their
routes and the panel's layout as JSON). It writes:

- between the reference's two marker lines in GUIDE, a section per screen, headed
  "Screen N: its name", with the display's picture when the screen is entered, what it
  shows, what its keys do, its values and where its keys lead;
- docs/screens/screen-N.png, those pictures (the display and its frame, as m47qv-script's
  `png FILE display` draws them), found by walking every way into the menus as
  docs/menu_map.py does;
- docs/screens/menu-map.dot and .svg, the menus as a diagram (Graphviz): a box per screen
  with its name, an arrow per way a key leads, named by the key;
- docs/screens/panel.png, the whole window with its parts labelled (ImageMagick).

With --check it writes nothing and exits 1 when the guide's reference, the diagram's
Graphviz source or a screen's picture (compared by pixels) is not what a run gives now.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCREENS_DIR = os.path.join(HERE, "screens")
EPOCH = "1700000000"
BEGIN = "<!-- screen reference: written by docs/reference.py, do not edit by hand -->"
END = "<!-- end of the screen reference -->"
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"

sys.path.insert(0, HERE)
import menu_map  # noqa: E402  (the ways into the menus)

KEY_NAMES = {1101: "MEASURE", 1102: "SETPOINT", 1103: "RELAYS", 1104: "OUTPUTS", 1105: "CALIBRATE", 1106: "MENUS",
             1107: "arrows", 1112: "OK/NEXT"}


def guide_data(program):
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run([program, work], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def anchor(number):
    return f"screen-{number}"


def link(screens, number):
    if number == -1:
        return "leaves the menus"
    return f"[Screen {number}: {screens[number]['name']}](#{anchor(number)})"


def screen_pictures(runner, work):
    """The display's picture of each screen when it is first entered: {number: path}."""
    pictures = {}
    for w, (key, entries) in enumerate(menu_map.WAYS):
        for e, entry in enumerate(entries):
            keys = [key] + entry + ["OK"] * menu_map.OK_PRESSES
            run_dir = os.path.join(work, f"way-{w}-{e}")
            os.mkdir(run_dir)
            script = "tick\n" + "".join(f"press {k}\nstate\npng step-{i}.png display\n" for i, k in enumerate(keys))
            out = subprocess.run([runner, "--dir", run_dir, "--out", run_dir, "--epoch", EPOCH], input=script + "quit\n",
                                 text=True, capture_output=True, check=True).stdout.splitlines()
            for i, state in enumerate(out):
                m = re.match(r"menus=(\d+) screen=(\d+)", state)
                if m.group(1) == "0":
                    break
                pictures.setdefault(int(m.group(2)), os.path.join(run_dir, f"step-{i}.png"))
    return pictures


def key_rows(keys):
    rows = []
    for line in keys.split("\n"):
        if ": " in line and not line.startswith("("):
            key, does = line.split(": ", 1)
            rows.append(f"| {key} | {does} |")
        else:
            rows.append(f"| | {line} |")
    return rows


def leads(screens, routes, number):
    """Where each key leads from a screen: a list item each, with the line shown when the
    key was pressed where one key leads to several places."""
    by_key = {}
    for r in routes:
        if r["from"] == number:
            by_key.setdefault(r["key"], []).append(r)
    items = []
    for key, rs in by_key.items():
        for r in rs:
            on = f" on “{r['line'].strip()}”" if len(rs) > 1 and r["line"] else ""
            items.append(f"- **{key}**{on}: {link(screens, r['to'])}")
    return items


def reference_text(data, shown):
    screens = {s["number"]: s for s in data["screens"]}
    routes = data["routes"]
    lines = [BEGIN, ""]
    for number in sorted(screens):
        s = screens[number]
        lines += [f'<a id="{anchor(number)}"></a>', "", f"### Screen {number}: {s['name']}", ""]
        if number in shown:
            lines += [f"![Screen {number}](screens/screen-{number}.png)", ""]
        lines += [s["shows"], "", "| key | what it does |", "|---|---|"] + key_rows(s["keys"]) + [""]
        if s["range"]:
            lines += [f"Values: {s['range']}.", ""]
        items = leads(screens, routes, number)
        if items:
            lines += ["Where the keys lead:", ""] + items + [""]
    lines.append(END)
    return "\n".join(lines) + "\n"


def dot_text(data):
    """The menus as a Graphviz graph: a box per screen that is ever current, an arrow per
    (from, to) named by the keys that take it. A function key's way to Save Changes or out
    of the menus is left out (it is the same on nearly every screen, and said in the text)."""
    screens = {s["number"]: s for s in data["screens"]}
    edges = {}
    for r in data["routes"]:
        if r["key"] == "a function key" and r["from"] != -2:
            continue
        edges.setdefault((r["from"], r["to"]), []).append(r["key"])
    used = {n for pair in edges for n in pair}
    out = ["digraph menus {", '  rankdir=LR; node [shape=box, fontname="Liberation Sans", fontsize=10];',
           '  edge [fontname="Liberation Sans", fontsize=9];',
           '  outside [label="measurement pages", shape=ellipse];', '  leaves [label="menus closed", shape=ellipse];']
    for n in sorted(used):
        if n >= 0:
            out.append(f'  s{n} [label="{n}\\n{screens[n]["name"]}", URL="#{anchor(n)}"];')
    for (a, b), keys in sorted(edges.items()):
        src = "outside" if a == -2 else f"s{a}"
        dst = "leaves" if b == -1 else f"s{b}"
        out.append(f'  {src} -> {dst} [label="{", ".join(dict.fromkeys(keys))}"];')
    out.append("}")
    return "\n".join(out) + "\n"


def label_panel(runner, data, work, target):
    """The whole window at the runner's size with a line from each label to its part."""
    run_dir = os.path.join(work, "panel")
    os.mkdir(run_dir)
    subprocess.run([runner, "--dir", run_dir, "--out", run_dir, "--epoch", EPOCH], input="tick\npng panel.png\nquit\n",
                   text=True, check=True, stdout=subprocess.DEVNULL)
    p = data["panel"]
    width, height = p["size"]
    top = 110  # room above the window for the function keys' labels
    parts = [("display (16 characters)", p["display"], (20, top + 60))]
    for i, k in enumerate(p["keys"]):
        name = KEY_NAMES.get(k["id"])
        if k["id"] <= 1106:
            parts.append((name, k["rect"], (60 + 100 * i, 20 + 30 * (i % 2))))
        elif k["id"] == 1107:
            parts.append(("arrows: UP RIGHT DOWN LEFT", k["rect"], (700, 20)))
        else:
            parts.append(("OK/NEXT", k["rect"], (780, 50)))
    parts += [("relay lamps 1-4", p["relays"], (width - 200, top + 60)),
              ("4-20 mA output 1", p["output1"], (20, top + height - 120)),
              ("4-20 mA output 2", p["output2"], (300, top + height - 90)),
              ("terminal (serial output)", p["terminal"], (width - 260, top + height - 110))]
    draw = []
    for text, (l, t, r, b), (x, y) in parts:
        t, b = t + top, b + top
        cx, cy = (l + r) // 2, (t + b) // 2
        ly = y + 20 if y + 20 < t else y - 4
        draw += ["-stroke", "#c00000", "-strokewidth", "2", "-fill", "none",
                 "-draw", f"rectangle {l - 2},{t - 2} {r + 1},{b + 1}",
                 "-draw", f"line {x + 15},{ly} {cx},{t - 2 if ly < t else b + 1}",
                 "-stroke", "none", "-fill", "#c00000", "-annotate", f"+{x}+{y}", text]
    subprocess.run(["convert", os.path.join(run_dir, "panel.png"), "-background", "white", "-gravity", "north",
                    "-splice", f"0x{top}", "-gravity", "northwest", "-font", FONT, "-pointsize", "15", *draw, target],
                   check=True)


def same_pixels(a, b):
    return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True).returncode == 0


def main():
    args = sys.argv[1:]
    if len(args) not in (2, 3, 4) or (len(args) == 4 and args[2] != "--check"):
        sys.exit(__doc__)
    runner, program = os.path.abspath(args[0]), os.path.abspath(args[1])
    check = len(args) == 4
    guide = args[3] if check else (args[2] if len(args) == 3 else None)
    data = guide_data(program)
    with tempfile.TemporaryDirectory() as work:
        shown = screen_pictures(runner, work)
        text = reference_text(data, shown)
        dot = dot_text(data)
        if guide is None:
            sys.stdout.write(text)
            return
        with open(guide, encoding="utf-8") as f:
            old = f.read()
        start, end = old.index(BEGIN), old.index(END) + len(END) + 1
        new = old[:start] + text + old[end:]
        dot_path = os.path.join(SCREENS_DIR, "menu-map.dot")
        if check:
            faults = []
            if new != old:
                faults.append(f"{guide}: the screen reference is not what the screen table gives now")
            if not os.path.exists(dot_path) or open(dot_path, encoding="utf-8").read() != dot:
                faults.append("screens/menu-map.dot: not the routes the engine takes now")
            for number, path in sorted(shown.items()):
                committed = os.path.join(SCREENS_DIR, f"screen-{number}.png")
                if not os.path.exists(committed) or not same_pixels(path, committed):
                    faults.append(f"screens/screen-{number}.png: not what the screen draws now")
            for name in ("menu-map.svg", "panel.png"):
                if not os.path.exists(os.path.join(SCREENS_DIR, name)):
                    faults.append(f"screens/{name}: missing")
            for fault in faults:
                print("reference.py:", fault)
            if faults:
                print("reference.py: run `make docs` to write them again")
                sys.exit(1)
            return
        os.makedirs(SCREENS_DIR, exist_ok=True)
        for name in os.listdir(SCREENS_DIR):
            if re.fullmatch(r"screen-\d+\.png", name):
                os.remove(os.path.join(SCREENS_DIR, name))
        for number, path in shown.items():
            shutil.copyfile(path, os.path.join(SCREENS_DIR, f"screen-{number}.png"))
        with open(dot_path, "w", encoding="utf-8") as f:
            f.write(dot)
        subprocess.run(["dot", "-Tsvg", dot_path, "-o", os.path.join(SCREENS_DIR, "menu-map.svg")], check=True)
        label_panel(runner, data, work, os.path.join(SCREENS_DIR, "panel.png"))
        with open(guide, "w", encoding="utf-8") as f:
            f.write(new)
        print(f"reference.py: {len(data['screens'])} screens, {len(shown)} pictures in {SCREENS_DIR}")


if __name__ == "__main__":
    main()
