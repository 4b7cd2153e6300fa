"""Time synchronisation in the real program. The automatic check, due at half
past the hour, asks the user's servers in order (a closed port, then a local
chronyd whose clock libfaketime shifts by a known amount against the
program's), opens "Time Synchronization" showing the measured adjustment, and
"Apply now" hands the step to timedated: python3-dbusmock's template on a
private bus standing in for the system bus. The machine's clock is never
touched."""

import datetime
import glob
import os
import re
import socket
import subprocess
import time
import unittest

from desktop import DesktopTest, read, wait_for
from timepeers import Peers

# The program's clock is moved to just before half past; the last automatic
# check was an hour before (so that a slow start, past half past, catches the
# check up at once). chronyd runs AHEAD seconds ahead of the program.
PROGRAM_START = datetime.datetime(2024, 5, 10, 10, 29, 55)
LAST_RUN = datetime.datetime(2024, 5, 10, 9, 30, 0)
AHEAD = 42.5
TITLE = "^Time Synchronization$"


class TimedatedMock:
    """A private bus with python3-dbusmock's timedated template."""

    def __enter__(self):
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True)
        self.address = self.daemon.stdout.readline().strip()
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        self.mock = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--template", "timedated"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        import dbus
        self.bus = dbus.bus.BusConnection(self.address)
        wait_for(lambda: self.bus.name_has_owner("org.freedesktop.timedate1"), 20,
                 what="the mocked timedated")
        self.obj = self.bus.get_object("org.freedesktop.timedate1", "/org/freedesktop/timedate1")
        return self

    def set_time_calls(self):
        calls = self.obj.GetMethodCalls("SetTime", dbus_interface="org.freedesktop.DBus.Mock")
        return [[int(args[0]), bool(args[1]), bool(args[2])] for _, args in calls]

    def __exit__(self, *exc):
        self.bus.close()
        for p in (self.mock, self.daemon):
            p.terminate()
            p.wait(10)


def tdatetime(moment):
    """Days since 1899-12-30 with the time of day as the fraction."""
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TimeSync(DesktopTest):
    def verbose_log(self):
        return self.log("verbose")

    def windows(self):
        return self.desktop.x("xdotool", "search", "--onlyvisible", "--name", TITLE).stdout.split()

    def test_automatic_check_opens_with_its_result_and_apply_steps_the_clock(self):
        d = self.desktop
        # The program's clock and chronyd's are both the real one moved: by
        # `moved` and by `moved + AHEAD`.
        moved = PROGRAM_START.timestamp() - time.time()
        closed = "127.0.0.1:%d" % closed_port()
        with Peers(shift=moved + AHEAD) as peers, TimedatedMock() as timedated:
            chrony = peers.start_chrony()
            os.makedirs(d.user_data, exist_ok=True)
            with open(os.path.join(d.user_data, "qv.ini"), "w", newline="") as f:
                f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\n"
                        "AutoSynch=1\r\nSynchEvery=1\r\nSyncheveryType=0\r\nAutoApply=0\r\n"
                        "[auto_synch]\r\nLastRun=%.10f\r\n"
                        "[atomic_servers]\r\n"
                        "0=<server=\"%s\" description=\"closed\" protocol=\"0\">\r\n"
                        "1=<server=\"127.0.0.1:%d\" description=\"local chronyd\" protocol=\"1\">\r\n"
                        % (tdatetime(LAST_RUN), closed, chrony))
            app = d.start(faketime="%+.3f" % moved,
                          env={"DBUS_SYSTEM_BUS_ADDRESS": timedated.address})
            self.wait_log("system.txt", "Quorvant started")

            window = wait_for(self.windows, 40, what="the synchronisation window")[0]
            log = self.verbose_log()
            self.assertIn("Auto sync time. Apply:0", log)
            self.assertIn("Server ERR: Connect error: Connection refused", log)
            m = re.search(r"Proposed Adjustment: (-?)(\d\d):(\d\d):(\d\d) (\d\d\d)", log)
            self.assertIsNotNone(m, log)
            measured = (int(m.group(2)) * 3600 + int(m.group(3)) * 60 + int(m.group(4))
                        + int(m.group(5)) / 1000.0) * (-1 if m.group(1) else 1)
            self.assertAlmostEqual(measured, AHEAD, delta=0.02)
            # The moment of this check is stored.
            stored = re.search(r"LastRun=([0-9.,]+)", read(os.path.join(d.user_data, "qv.ini")))
            self.assertIsNotNone(stored)
            stored = float(stored.group(1).replace(",", "."))
            self.assertGreater(stored, tdatetime(PROGRAM_START))
            self.assertLess(stored, tdatetime(PROGRAM_START) + 120 / 86400.0)

            shots = os.environ.get("QV_E2E_SHOTS")
            if shots:
                d.x("import", "-window", "root", os.path.join(shots, "timesync.png"))

            # "Apply now" (Alt+A) steps the clock by the adjustment, interactively.
            d.x("xdotool", "windowactivate", "--sync", window)
            d.x("xdotool", "key", "--clearmodifiers", "alt+a")
            calls = wait_for(timedated.set_time_calls, 20, what="SetTime on timedated")
            self.assertEqual(len(calls), 1, calls)
            step, relative, interactive = calls[0]
            self.assertTrue(relative)
            self.assertTrue(interactive)
            self.assertAlmostEqual(step / 1e6, AHEAD, delta=0.02)
            wait_for(lambda: "After Apply" in self.verbose_log(), 20, what="After Apply")

            # Closing the window leaves the program running.
            d.x("wmctrl", "-i", "-c", window)
            wait_for(lambda: not self.windows(), 15, what="the window to close")
            self.assertIsNone(app.poll())
            self.assertEqual(d.stop(app), 0)
        self.assertEqual(self.log("error").strip(), "")


if __name__ == "__main__":
    unittest.main()
