"""A throw-away X desktop for end-to-end tests: Xvfb, a window manager
(openbox) and a tray host (trayer), with a private home folder, and helpers to
start the real quorvant executable in it and watch what it does."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

EXE = os.environ.get("QV_EXE", "")
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def wait_for(predicate, timeout=15.0, interval=0.05, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out after {timeout}s waiting for {what}")


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Desktop:
    def __init__(self, tray=True, wm=True):
        self.tray = tray
        self.wm = wm
        self.procs = []
        self.apps = []

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="qv-e2e-")
        self.home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        })
        for key in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
            self.env.pop(key, None)
        if self.wm:
            self.procs.append(self._spawn(["openbox", "--sm-disable"]))
            wait_for(lambda: self._x("wmctrl", "-m").returncode == 0, what="the window manager")

        if self.tray:
            self.procs.append(self._spawn(
                ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                 "--height", "24", "--SetDockType", "true", "--expand", "true"]))
            wait_for(lambda: self._x("xdotool", "search", "--class", "trayer").returncode == 0,
                     what="the tray host")
        return self

    def __exit__(self, *exc):
        for p in self.apps:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def _spawn(self, argv, env=None):
        return subprocess.Popen(argv, env=env or self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def _x(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)

    # --- the program ---------------------------------------------------------
    @property
    def user_data(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "Marrowvane", "Quorvant") + "/"

    def start(self, *args, exe=None, faketime=None, env=None):
        """Starts quorvant; returns the Popen. faketime: a libfaketime time string
        such as "@2024-01-05 10:00:00" (the clock runs on from there)."""
        run_env = dict(self.env)
        if env:
            run_env.update(env)
        argv = [exe or EXE, *args]
        if faketime:
            # Preloaded directly (not through the faketime wrapper) so that
            # signals reach the program itself.
            run_env["LD_PRELOAD"] = FAKETIME_LIB
            run_env["FAKETIME"] = faketime
            run_env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        with open(os.path.join(self.root, f"app{len(self.apps)}.out"), "w") as log:
            p = subprocess.Popen(argv, env=run_env, stdout=log, stderr=subprocess.STDOUT)
        self.apps.append(p)
        return p

    def stop(self, p, timeout=15):
        p.send_signal(signal.SIGTERM)
        return p.wait(timeout)

    def x(self, *argv):
        return self._x(*argv)

    def tray_icons(self):
        """Window ids embedded in the tray host."""
        tree = self._x("xwininfo", "-root", "-tree").stdout
        return tree


class DesktopTest(unittest.TestCase):
    """Base class: one desktop per test."""

    tray = True

    def setUp(self):
        if not EXE or not os.path.exists(EXE):
            self.skipTest("QV_EXE is not set to the built executable")
        self.desktop = Desktop(tray=self.tray).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)

    def log_file(self, name, data=None):
        return os.path.join(data or self.desktop.user_data, "Log", name)

    def wait_log(self, name, text, data=None, timeout=20):
        path = self.log_file(name, data)
        return wait_for(lambda: text in read(path), timeout, what=f"{text!r} in {path}")
