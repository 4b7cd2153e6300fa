"""Global hotkeys of the real program under X: registration on the root
window, presses from the keyboard, and a combination that another client (the
window manager) already holds. Also the session notifications that the main
window follows beside its hotkeys: logind (a mock on a private bus standing
in for the system bus) announcing log-on, unlock and shutdown."""

import os
import subprocess
import sys
import unittest

from desktop import DesktopTest, read, wait_for

CTRL, ALT = 0x4000, 0x8000
CTRL_ALT_LEFT = CTRL | ALT | 0x25  # held by openbox (desktop switching)
CTRL_ALT_R = CTRL | ALT | 0x52
CTRL_ALT_T = CTRL | ALT | 0x54


class Hotkeys(DesktopTest):
    def start_with(self, options):
        d = self.desktop
        os.makedirs(d.user_data, exist_ok=True)
        with open(os.path.join(d.user_data, "qv.ini"), "w") as f:
            f.write("[options]\r\nLogLevel=3\r\n" + "".join(f"{k}={v}\r\n" for k, v in options.items()))
        app = d.start()
        self.wait_log("system.txt", "Quorvant started")
        return app

    def verbose(self):
        return self.log("verbose")

    def press(self, keys, line, count):
        """One press, then a wait until the log holds count copies of line."""
        self.desktop.x("xdotool", "key", keys)
        self.wait_log("verbose", line, count=count)

    def test_pressed_shortcuts_reach_the_program_and_a_held_one_is_refused(self):
        d = self.desktop
        # Another X client holds Ctrl+Alt+Left: a second, separate program of
        # ours (own runtime and data folders) that has grabbed it.
        holder_data = os.path.join(d.root, "holder-data")
        holder_run = os.path.join(d.root, "holder-run")
        os.makedirs(os.path.join(holder_data, "Marrowvane", "Quorvant"))
        os.makedirs(holder_run, mode=0o700)
        with open(os.path.join(holder_data, "Marrowvane", "Quorvant", "qv.ini"), "w") as f:
            f.write(f"[options]\r\nLogLevel=3\r\nShortcutsEnabled=1\r\nShowQuickTask=0\r\nHotKey_1={CTRL_ALT_LEFT}\r\n")
        d.start(env={"XDG_DATA_HOME": holder_data, "XDG_RUNTIME_DIR": holder_run})
        self.hotkeys_ready(data=os.path.join(holder_data, "Marrowvane", "Quorvant") + "/")
        app = self.start_with({
            "ShortcutsEnabled": 1,
            "HotKey_0": CTRL_ALT_LEFT,
            "HotKey_1": CTRL_ALT_R,
            "HotKey_3": CTRL_ALT_T,
        })
        # Ctrl+Alt+Left is held by the other program: refused and logged, the rest registered.
        self.hotkeys_ready()
        self.assertIn(f"Unable to assign hotkey (0): {CTRL_ALT_LEFT}", self.log("notify"))
        self.press("ctrl+alt+r", "WMHotkey: 1", 1)
        self.press("ctrl+alt+t", "WMHotkey: 3", 1)
        # Num Lock on: the shortcut still works.
        d.x("xdotool", "key", "Num_Lock")
        try:
            self.press("ctrl+alt+r", "WMHotkey: 1", 2)
        finally:
            d.x("xdotool", "key", "Num_Lock")
        # Other combinations are not taken: a taken one pressed after them
        # arrives after them, so once it is seen they would have been.
        d.x("xdotool", "key", "ctrl+alt+y")
        d.x("xdotool", "key", "ctrl+r")
        self.press("ctrl+alt+t", "WMHotkey: 3", 2)
        self.assertEqual(self.verbose().count("WMHotkey: "), 4)
        self.assertEqual(self.log("notify").count("Unable to assign hotkey"), 1)
        self.assertEqual(d.stop(app), 0)

    def test_disabled_shortcuts_are_not_registered(self):
        d = self.desktop
        app = self.start_with({"ShortcutsEnabled": 0, "HotKey_1": CTRL_ALT_R})
        self.wait_log("verbose", "ShowHideTrayIcon: True")
        # A second, separate program of ours takes the same shortcut once the
        # first is up: it gets it, so the first holds nothing.
        other_data = os.path.join(d.root, "other-data")
        other_run = os.path.join(d.root, "other-run")
        os.makedirs(os.path.join(other_data, "Marrowvane", "Quorvant"))
        os.makedirs(other_run, mode=0o700)
        with open(os.path.join(other_data, "Marrowvane", "Quorvant", "qv.ini"), "w") as f:
            f.write(f"[options]\r\nLogLevel=3\r\nShortcutsEnabled=1\r\nShowQuickTask=0\r\nHotKey_1={CTRL_ALT_R}\r\n")
        d.start(env={"XDG_DATA_HOME": other_data, "XDG_RUNTIME_DIR": other_run})
        other = os.path.join(other_data, "Marrowvane", "Quorvant") + "/"
        self.hotkeys_ready(data=other)
        self.assertNotIn("Unable to assign hotkey", self.log("notify", other))
        # The press reaches the other program, and the first never hears of it.
        d.x("xdotool", "key", "ctrl+alt+r")
        self.wait_log("verbose", "WMHotkey: 1", data=other)
        self.assertNotIn("WMHotkey", self.verbose())
        self.assertEqual(d.stop(app), 0)


class SessionNotifications(DesktopTest):
    """logind's signals reach the program; a shutdown closes it cleanly."""

    def setUp(self):
        try:
            import dbus
            import dbusmock  # noqa: F401  (run as a module below)
        except ImportError:
            self.skipTest("python3-dbusmock is not installed")
        super().setUp()
        d = self.desktop
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(self._stop, bus)
        self.address = bus.stdout.readline().strip()
        env = dict(d.env, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        logind = subprocess.Popen(
            [sys.executable, "-m", "dbusmock", "--system", "--template", "logind"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self._stop, logind)
        self.connection = dbus.bus.BusConnection(self.address)
        self.addCleanup(self.connection.close)
        wait_for(lambda: self.connection.name_has_owner("org.freedesktop.login1"),
                 what="the mock logind")
        self.call("/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddSession",
                  "c7", "seat0", dbus.UInt32(os.getuid()), "tester", True)

    @staticmethod
    def _stop(p):
        p.terminate()
        p.wait(10)
        if p.stdout:
            p.stdout.close()

    def call(self, path, interface, method, *args):
        obj = self.connection.get_object("org.freedesktop.login1", path)
        return obj.get_dbus_method(method, interface)(*args)

    def inhibitors(self):
        found = self.call("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                          "ListInhibitors")
        return [str(who) for _what, who, *_rest in found]

    def test_log_on_unlock_and_shutdown(self):
        d = self.desktop
        os.makedirs(d.user_data)
        with open(os.path.join(d.user_data, "qv.ini"), "w") as f:
            f.write("[options]\r\nLogLevel=4\r\n")
        app = d.start(env={"DBUS_SYSTEM_BUS_ADDRESS": self.address, "XDG_SESSION_ID": "c7"})
        self.wait_log("system.txt", "Quorvant started")
        # The program holds a delay lock, so that it can close before the system goes down.
        wait_for(lambda: "Quorvant" in self.inhibitors(), what="the delay lock")
        verbose = "verbose"
        session = "/org/freedesktop/login1/session/c7"
        self.call(session, "org.freedesktop.login1.Session", "Unlock")
        self.wait_log(verbose, "WindowsSessionChange (8) - User login. Session:c7")
        mock = "org.freedesktop.DBus.Mock"
        session_iface = "org.freedesktop.login1.Session"
        self.call(session, mock, "UpdateProperties", session_iface, {"Active": False})
        self.wait_log("fullverbose", "WindowsSessionChange (2). Session:c7")
        self.call(session, mock, "UpdateProperties", session_iface, {"Active": True})
        self.wait_log(verbose, "WindowsSessionChange (1) - User login. Session:c7")

        def prepare_for_shutdown(start):
            self.call("/org/freedesktop/login1", mock, "EmitSignal",
                      "org.freedesktop.login1.Manager", "PrepareForShutdown", "b", [start])
        prepare_for_shutdown(False)
        self.wait_log("system.txt", "System shutdown: False")
        self.assertIsNone(app.poll())
        prepare_for_shutdown(True)
        self.assertEqual(app.wait(15), 0)
        system = read(self.log_file("system.txt"))
        self.assertIn("System shutdown: True", system)
        self.assertIn("Quorvant closed: ", system)
        # The lock went with the program.
        wait_for(lambda: "Quorvant" not in self.inhibitors(), what="the delay lock released")


if __name__ == "__main__":
    unittest.main(verbosity=2)
