"""A desktop without a notification area: the program says so once, opens its
Main Window at start, and a second start shows the Main Window again. Where
the desktop offers only the StatusNotifierItem protocol (a watcher on the
session bus, no XEmbed tray), the icon is registered with the watcher and the
Main Window stays closed."""

import os
import subprocess
import unittest

from desktop import DesktopTest, wait_for

MAIN = "^Quorvant Main Window$"
NO_TRAY = "This desktop has no notification area"


class SniWatcher:
    """A private session bus with a StatusNotifierWatcher (python3-dbusmock)
    whose host is registered, as a desktop that shows SNI icons has."""

    def __enter__(self):
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True)
        self.address = self.daemon.stdout.readline().strip()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.mock = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "org.kde.StatusNotifierWatcher",
             "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        import dbus
        self.bus = dbus.bus.BusConnection(self.address)
        wait_for(lambda: self.bus.name_has_owner("org.kde.StatusNotifierWatcher"), 20,
                 what="the mocked StatusNotifierWatcher")
        self.obj = self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
        mock = dbus.Interface(self.obj, "org.freedesktop.DBus.Mock")
        mock.AddMethod("", "RegisterStatusNotifierItem", "s", "", "")
        mock.AddMethod("", "RegisterStatusNotifierHost", "s", "", "")
        mock.AddProperties("", {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
        })
        return self

    def registered(self):
        calls = self.obj.GetMethodCalls("RegisterStatusNotifierItem",
                                        dbus_interface="org.freedesktop.DBus.Mock")
        return [str(args[0]) for _, args in calls]

    def __exit__(self, *exc):
        self.bus.close()
        for p in (self.mock, self.daemon):
            p.terminate()
            p.wait(10)
        self.daemon.stdout.close()


class NoTray(DesktopTest):
    tray = False

    def main_windows(self):
        return self.desktop.x("xdotool", "search", "--onlyvisible", "--name", MAIN).stdout.split()

    def write_options(self):
        os.makedirs(self.desktop.user_data, exist_ok=True)
        with open(os.path.join(self.desktop.user_data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\n")

    def test_without_a_notification_area_the_main_window_opens_and_a_second_start_shows_it(self):
        d = self.desktop
        self.write_options()
        d.start()
        windows = wait_for(self.main_windows, 30, what="the Main Window at start")
        wait_for(lambda: d.x("xdotool", "search", "--onlyvisible", "--name", "^Quorvant 3$")
                 .stdout.split(), 20, what="the notice about the missing notification area")
        self.assertEqual(self.log("system").count("No notification area"), 1)

        # Closed (hidden), it comes back with a second start.
        d.x("wmctrl", "-i", "-c", windows[0])
        wait_for(lambda: not self.main_windows(), 15, what="the Main Window to close")
        second = d.start()
        self.assertEqual(second.wait(30), 0)
        wait_for(self.main_windows, 20, what="the Main Window after a second start")
        # Said once: the second start does not tell it again.
        self.assertEqual(self.log("system").count("No notification area"), 1)

    def test_a_status_notifier_watcher_takes_the_icon(self):
        d = self.desktop
        self.write_options()
        with SniWatcher() as watcher:
            d.start(env={"DBUS_SESSION_BUS_ADDRESS": watcher.address})
            self.wait_log("system", "Quorvant started")
            wait_for(watcher.registered, 30, what="the icon registered with the watcher")
            self.assertEqual(self.main_windows(), [])
            self.assertNotIn("No notification area", self.log("system"))
            d.stop_apps()


if __name__ == "__main__":
    unittest.main()
