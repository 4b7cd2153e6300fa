"""A reminder written in "reminder.ini" fires on time in the real program:
its message window appears, its sound is played, the run is logged exactly
once, and the window's close closes it. The Main Window with its own taskbar
button is the program: closing it ends the program."""

import datetime
import os
import unittest

from desktop import EXE, DesktopTest, read, wait_for

# The program's clock starts here (libfaketime); the reminder is due 5 s later.
START = datetime.datetime(2024, 5, 10, 14, 29, 55)
DUE = START + datetime.timedelta(seconds=5)
MESSAGE = "Tea time e2e"
LATER = DUE + datetime.timedelta(seconds=3)
LATER_MESSAGE = "Later e2e"
SOUND = os.path.join(os.path.dirname(EXE), "Sound", "Notify.wav")


def tdatetime(moment):
    """Days since 1899-12-30 with the time of day as the fraction."""
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


class ReminderFires(DesktopTest):
    def write_data(self):
        data = self.desktop.user_data
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\n")
        with open(os.path.join(data, "reminder.ini"), "w", newline="") as f:
            f.write(
                "[1]\r\nOrderID=0\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\n"
                "ReminderCountDownActive=0\r\nReminderSingleID=1\r\n"
                "PlaySoundActive=1\r\nSoundFile=%s\r\n"
                "[r_1]\r\nParentObjectID=1\r\nObjectActive=1\r\nReminderType=1\r\n"
                "RunDateTime=%.10f\r\n"
                # A second reminder, due a few seconds later: once its message
                # is there, the ticks after the first one's run have passed.
                "[2]\r\nOrderID=1\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\n"
                "ReminderSingleID=2\r\n"
                "[r_2]\r\nParentObjectID=2\r\nObjectActive=1\r\nReminderType=1\r\n"
                "RunDateTime=%.10f\r\n" % (MESSAGE, SOUND, tdatetime(DUE), LATER_MESSAGE,
                                               tdatetime(LATER)))

    def verbose_log(self):
        return self.log("verbose")

    def message_windows(self, message=MESSAGE):
        found = self.desktop.x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % message)
        return found.stdout.split()

    def test_due_reminder_shows_its_message_once_and_closes(self):
        d = self.desktop
        self.write_data()
        app = d.start(faketime="@" + START.strftime("%Y-%m-%d %H:%M:%S"))
        self.wait_log("system.txt", "Quorvant started")
        self.assertEqual(self.message_windows(), [], "the message came before its time")

        windows = wait_for(self.message_windows, 30, what="the reminder's message window")
        self.assertEqual(len(windows), 1)
        # The run is in the file at once, and logged exactly once, also after
        # the ticks up to the second reminder's run.
        wait_for(lambda: self.message_windows(LATER_MESSAGE), 30, what="the later reminder")
        log = self.verbose_log()
        self.assertEqual(log.count("Message.Display: " + MESSAGE), 1, log)
        self.assertEqual(log.count("Execute2: now="), 2, log)
        self.assertEqual(log.count("PlaySound: " + SOUND), 1, log)
        self.assertIn("LastRun=", read(os.path.join(d.user_data, "reminder.ini")))

        # The window's close (as its "X" and the window manager's close do) closes it.
        d.x("wmctrl", "-i", "-c", windows[0])
        wait_for(lambda: not self.message_windows(), 15, what="the message window to close")
        self.assertIsNone(app.poll(), "closing the message ended the program")
        self.assertEqual(d.stop(app), 0)
        self.assertEqual(self.verbose_log().count("Message.Display: "), 2)


class MainWindowOwnsTheProgram(DesktopTest):
    def test_with_taskbar_button_closing_the_main_window_ends_the_program(self):
        d = self.desktop
        os.makedirs(d.user_data, exist_ok=True)
        with open(os.path.join(d.user_data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nTaskbarButton=1\r\nShowQuickTask=0\r\n")
        app = d.start()
        found = lambda: d.x("xdotool", "search", "--onlyvisible", "--name",
                            "^Quorvant Main Window$").stdout.split()
        windows = wait_for(found, 30, what="the Main Window")
        d.x("wmctrl", "-i", "-c", windows[0])
        self.assertEqual(app.wait(20), 0)
        self.assertIn("Quorvant closed", read(self.log_file("system.txt")))
        # Its place is kept for the next start.
        forms = read(os.path.join(d.user_data, "forms.ini"))
        self.assertIn("[QuorvantManager]", forms)
        self.assertIn("Width=", forms)


if __name__ == "__main__":
    unittest.main()
