"""Headless Chromium driven through the DevTools protocol, for the tests of
exported web pages. Each instance is a fresh browser with its own profile
folder; pages run on virtual time, so a test sets the page's clock to any
instant and lets seconds pass without waiting for them.

Debian's chromium package is used (./dev test installs it); no browser is
downloaded."""

import base64
import io
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket
from PIL import Image

from desktop import wait_for

CANDIDATES = ["/usr/lib/chromium/chromium", "/usr/bin/chromium", "/usr/bin/chromium-headless-shell"]
BINARY = next((c for c in CANDIDATES if os.path.exists(c)), None)


class DevToolsError(RuntimeError):
    pass


class Chromium:
    def __init__(self, tz="UTC", width=800, height=600):
        if BINARY is None:
            raise AssertionError("chromium is not installed (./dev test installs it)")
        self.profile = tempfile.mkdtemp(prefix="qv-chromium-")
        env = dict(os.environ, TZ=tz)
        env.pop("DISPLAY", None)
        self.proc = subprocess.Popen(
            [BINARY, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
             "--force-device-scale-factor=1", f"--window-size={width},{height}",
             "--hide-scrollbars", "--autoplay-policy=no-user-gesture-required", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def ready():
            if self.proc.poll() is not None:
                raise AssertionError("chromium ended: " + self.proc.stderr.read().decode(errors="replace"))
            try:
                with open(port_file) as f:
                    return len(f.read().split()) >= 2
            except FileNotFoundError:
                return False

        wait_for(ready, 30, what="chromium's DevTools port")
        with open(port_file) as f:
            self.port = f.read().split()[0]
        self.ws = None
        self.target = None
        self.next_id = 0
        self.events = []
        self._new_tab()

    def _new_tab(self):
        """A fresh tab (with a clock of its own) in place of the current one."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        page = json.load(urllib.request.urlopen(request, timeout=10))
        if self.ws is not None:
            self.ws.close()
            urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{self.target}", timeout=10).read()
        self.target = page["id"]
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30, suppress_origin=True)
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    # --- protocol -----------------------------------------------------------------

    def call(self, method, **params):
        self.next_id += 1
        mid = self.next_id
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mid:
                if "error" in msg:
                    raise DevToolsError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def wait_event(self, name, seconds=30):
        """Takes the first event of that name not taken yet (raises after the deadline)."""
        deadline = time.monotonic() + seconds
        while True:
            for i, e in enumerate(self.events):
                if e["method"] == name:
                    del self.events[i]
                    return e
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"no {name} within {seconds} s")
            self.ws.settimeout(remaining)
            try:
                msg = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                continue
            finally:
                self.ws.settimeout(30)
            if "method" in msg:
                self.events.append(msg)

    # --- pages and virtual time -----------------------------------------------------

    def open(self, url, at_epoch, load_ms=2000):
        """Loads a page whose clock starts at the given instant (seconds since
        1970, UTC) and lets load_ms of virtual time pass; network fetches hold
        the clock until they are done. Each page gets a tab of its own: a tab
        keeps its virtual clock across pages of the same site."""
        self._new_tab()
        self.call("Emulation.setVirtualTimePolicy", policy="pause", initialVirtualTime=at_epoch)
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.advance(load_ms)
        self.wait_event("Page.loadEventFired")

    def advance(self, ms):
        """Lets ms of the page's virtual time pass, then holds its clock."""
        self.events = [e for e in self.events if e["method"] != "Emulation.virtualTimeBudgetExpired"]
        self.call("Emulation.setVirtualTimePolicy", policy="pauseIfNetworkFetchesPending", budget=ms)
        self.wait_event("Emulation.virtualTimeBudgetExpired")

    def evaluate(self, expression, wait=False):
        """The value of a script expression (of its promise with wait=True)."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in r:
            raise DevToolsError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def screenshot(self, x, y, w, h):
        r = self.call("Page.captureScreenshot", format="png",
                      clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(r["data"]))).convert("RGB")

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(10)
        shutil.rmtree(self.profile, ignore_errors=True)
