"""The links of the user guide as installed (the .deb's /usr/share/doc/m47qv, the web build):
every link and picture of guide.html and of guide.md names a file of the same tree, and every
#name a place that guide.html has. Nothing leads out of the tree (no ../, no absolute path,
no web address), so an installed guide never points at a file that is not installed.

    broken_links(directory) -> ["guide.html: ../README.md (leaves the tree)", ...]
"""
import html.parser
import os
import re
from urllib.parse import unquote

GUIDES = ("guide.html", "guide.md")


class _Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get("id"):
            self.ids.add(a["id"])
        if tag == "a" and a.get("name"):
            self.ids.add(a["name"])
        for name in ("href", "src"):
            if a.get(name) and not (tag == "link" and a[name].startswith("data:")):
                self.links.append(a[name])


def html_links(path):
    parser = _Links()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser.links, parser.ids


def markdown_links(path):
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"```.*?```", "", f.read(), flags=re.S)
    return [m.group(1) for m in re.finditer(r"!?\[[^\]]*\]\(([^) ]+)[^)]*\)", text)]


def broken_links(directory):
    faults = []
    html_path = os.path.join(directory, "guide.html")
    ids = html_links(html_path)[1] if os.path.exists(html_path) else set()
    for guide in GUIDES:
        path = os.path.join(directory, guide)
        if not os.path.exists(path):
            faults.append(f"{guide}: missing")
            continue
        links = html_links(path)[0] if guide.endswith(".html") else markdown_links(path)
        for link in links:
            target, _, fragment = link.partition("#")
            target = unquote(target)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target) or target.startswith("/") or ".." in target.split("/"):
                faults.append(f"{guide}: {link} (leaves the tree)")
            elif target and not os.path.isfile(os.path.join(directory, target)):
                faults.append(f"{guide}: {link} (no such file)")
            elif not target and fragment and fragment not in ids:
                faults.append(f"{guide}: {link} (no such place in guide.html)")
    return faults
