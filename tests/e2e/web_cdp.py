"""Headless Chromium driven through the DevTools protocol, with Python's standard library
only: the browser runs with --remote-debugging-pipe and takes the protocol's JSON messages,
each ended by a NUL byte, on its file descriptor 3 and answers on 4. No WebSocket, no npm
package, nothing fetched: the tests and the benchmark run offline with Debian's chromium.

Also here: the page's own files served on 127.0.0.1 from a free port, each request logged.
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Server:
    """build/web served on 127.0.0.1 from a free port; `requests` lists each path asked for."""

    def __init__(self, directory):
        self.directory = directory
        self.closed = False
        self.requests = []
        log = self.requests

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                log.append(self.path)
                super().do_GET()

        handler = functools.partial(Handler, directory=directory)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.base = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        if self.closed:
            return
        self.closed = True
        self.httpd.shutdown()
        self.httpd.server_close()


class Protocol_Error(Exception):
    pass


class Browser:
    """One headless Chromium with a profile of its own (so localStorage starts empty) and
    one page, attached in flat mode: `page(method, **params)` talks to the page."""

    def __init__(self, chromium, width=1280, height=800, profile=None):
        self.profile = profile or tempfile.mkdtemp(prefix="m47-chromium-")
        self.own_profile = profile is None
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        args = [chromium, "--headless=new", "--remote-debugging-pipe", "--no-sandbox", "--disable-gpu",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--metrics-recording-only", "--password-store=basic",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height), "about:blank"]
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=pipes, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.lock = threading.Condition()
        self.replies = {}
        self.events = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        target = self.send("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.target = target

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.replies[None] = "closed"
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                m = json.loads(message)
                with self.lock:
                    if "id" in m:
                        self.replies[m["id"]] = m
                    else:
                        self.events.append(m)
                    self.lock.notify_all()

    def send(self, method, session=None, timeout=30, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies:
                if None in self.replies:
                    raise Protocol_Error("the browser went away during " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Protocol_Error("no answer to " + method)
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise Protocol_Error("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def page(self, method, timeout=30, **params):
        return self.send(method, session=self.session, timeout=timeout, **params)

    def events_named(self, method):
        with self.lock:
            return [e for e in self.events if e.get("method") == method]

    def wait_event(self, method, timeout=30, predicate=lambda e: True, after=0):
        """The first event of that name (from index `after` of the event list) for which
        predicate holds."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for e in self.events[after:]:
                    if e.get("method") == method and predicate(e):
                        return e
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Protocol_Error("no event " + method)
                self.lock.wait(left)

    def event_count(self):
        with self.lock:
            return len(self.events)

    def events_since(self, index):
        """The events from index `index` of the event list on."""
        with self.lock:
            return self.events[index:]

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page; a promise is waited for."""
        result = self.page("Runtime.evaluate", timeout=timeout, expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise Protocol_Error("%s: %s" % (expression[:80], text))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, interval=0.05):
        """Waits until the expression is true in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Protocol_Error("timed out waiting for " + expression)
            time.sleep(interval)

    def navigate(self, url):
        before = self.event_count()
        self.page("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired", after=before)

    def click(self, x, y, click_count=1):
        """A left click of the mouse at a point of the page (CSS pixels)."""
        for kind in ("mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1 if kind == "mousePressed" else 0,
                      clickCount=click_count)

    def tap(self, x, y):
        """A finger's tap at a point of the page."""
        self.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, code, key, windows_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, code=code, key=key, windowsVirtualKeyCode=windows_code)

    def screenshot(self, path):
        import base64
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Protocol_Error:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.to_browser, self.from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
