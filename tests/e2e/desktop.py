"""A throw-away X desktop for end-to-end tests: Xvfb, a window manager
(openbox) and a tray host (trayer), with a private home folder, and helpers to
start the real quorvant executable in it and watch what it does."""

import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

EXE = os.environ.get("QV_EXE", "")
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def wait_for(predicate, timeout=15.0, interval=0.05, what="condition"):
    """The one wait of the e2e tests: polls predicate until it answers
    something true (and returns that) or the deadline passes (and fails with
    what was awaited). The predicate is asked once more at the deadline."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            raise AssertionError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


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
            wait_for(lambda: self._x("wmctrl", "-m").returncode == 0, timeout=60.0,
                     what="the window manager")

        if self.tray:
            self.procs.append(self._spawn(
                ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                 "--height", "24", "--SetDockType", "true", "--expand", "true"]))
            wait_for(lambda: self._x("xdotool", "search", "--class", "trayer").returncode == 0,
                     what="the tray host")
        return self

    def __exit__(self, *exc):
        self.stop_apps()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def stop_apps(self):
        """Ends every program still running (as a session end would)."""
        for p in self.apps:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()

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


# The log's files by kind: the verbose ones carry the date of the program's
# start in their names, so they are found by pattern, never by today's date.
LOG_PATTERNS = {
    "error": "error.txt", "system": "system.txt", "notify": "notify.txt",
    "verbose": "verbose2*.txt", "fullverbose": "fullverbose2*.txt",
}


def log_text(data, kind):
    """The text of one kind of log file in a data folder (the verbose kinds:
    every dated file, oldest first)."""
    pattern = LOG_PATTERNS.get(kind, kind)
    return "".join(read(p) for p in sorted(glob.glob(os.path.join(data, "Log", pattern))))


def error_lines(output, expected=()):
    """The "ERROR: " lines (level 0) a command-line mode of the program printed
    that no pattern in expected matches."""
    return [line for line in output.splitlines()
            if line.startswith("ERROR: ") and not any(re.search(p, line) for p in expected)]


class DesktopTest(unittest.TestCase):
    """Base class: one desktop per test. When a test ends, its programs are
    ended and every data folder it used is scanned for level-0 (error) lines:
    any that no pattern in expected_errors matches fails the test."""

    tray = True
    expected_errors = ()  # regular expressions of error lines a test provokes

    def setUp(self):
        if not EXE or not os.path.exists(EXE):
            self.skipTest("QV_EXE is not set to the built executable")
        self.desktop = Desktop(tray=self.tray).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.data_folders = {self.desktop.user_data}
        # Runs before the desktop is taken down (cleanups run last first).
        self.addCleanup(self.check_error_lines)

    def check_error_lines(self):
        self.desktop.stop_apps()
        unexpected = []
        for data in sorted(self.data_folders):
            for line in log_text(data, "error").splitlines():
                text = line.split(": ", 1)[-1]
                if not any(re.search(p, text) for p in self.expected_errors):
                    unexpected.append(line)
        if unexpected:
            self.fail("unexpected error lines in the log:\n" + "\n".join(unexpected))

    def log_file(self, name, data=None):
        data = data or self.desktop.user_data
        self.data_folders.add(data)
        return os.path.join(data, "Log", name)

    def log(self, kind, data=None):
        """The text of one kind of log file ("system", "verbose" ...)."""
        data = data or self.desktop.user_data
        self.data_folders.add(data)
        return log_text(data, kind)

    def wait_log(self, kind, text, data=None, timeout=20, count=1):
        """Waits until the log file of that kind ("system", "verbose" ... or a
        file name) holds text at least count times."""
        kind = kind[:-4] if kind.endswith(".txt") and kind[:-4] in LOG_PATTERNS else kind
        return wait_for(lambda: self.log(kind, data).count(text) >= count, timeout,
                        what=f"{text!r} x{count} in the {kind} log of {data or 'the program'}")

    def hotkeys_ready(self, data=None):
        """Waits until the program has taken its global hotkeys."""
        self.wait_log("verbose", "SetHotKeys: done", data)
