"""A reminder made in the editor of the real program fires: the "Add Reminder"
hotkey opens the editor, the keyboard alone types the message and picks the
"in 5 minutes" time preset, OK saves it to "reminder.ini", and 5 minutes later
(the program's clock runs 60 times faster under libfaketime) its message window
appears, once."""

import datetime
import os
import re
import unittest

from desktop import EXE, DesktopTest, read, wait_for

CTRL, ALT = 0x4000, 0x8000
HOTKEY_ADD_REMINDER = CTRL | ALT | 0x41  # ctrl+alt+a
START = "2024-01-05 10:00:00"
SPEED = 60
MESSAGE = "Stretch your legs e2e"
# Due half a (fast) hour after the start: well after the reminder made in the editor.
LATER = datetime.datetime(2024, 1, 5, 10, 30, 0)
LATER_MESSAGE = "Later e2e"
EDITOR = "^Reminder Settings"
# The run's line, stamped with the program's (fake) time:
# "2024-01-05 10:09:30.799: Execute2: now=..."
EXECUTE2 = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}): Execute2: .*$", re.M)


def from_tdatetime(value):
    """Days since 1899-12-30 with the time of day as the fraction."""
    return datetime.datetime(1899, 12, 30) + datetime.timedelta(days=value)


def tdatetime(moment):
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def ini_sections(text):
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key] = value
    return sections


class EditorCreatesReminder(DesktopTest):
    def setUp(self):
        super().setUp()
        d = self.desktop
        os.makedirs(d.user_data, exist_ok=True)
        # The program copies its default "qv.ini" (with the time presets) only
        # when there is none: the user's options go beside the default content.
        default = read(os.path.join(os.path.dirname(EXE), "qv.ini"))
        self.assertIn("[add_time_menu]", default, "no default qv.ini beside the program")
        with open(os.path.join(d.user_data, "qv.ini"), "w", newline="") as f:
            f.write("\r\n".join(default.splitlines()) + "\r\n")
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nShortcutsEnabled=1\r\n"
                    "HotKey_4=%d\r\n" % HOTKEY_ADD_REMINDER)
        # A reminder made before, due well after the one the test makes.
        with open(os.path.join(d.user_data, "reminder.ini"), "w", newline="") as f:
            f.write("[1]\r\nOrderID=0\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\n"
                    "ReminderSingleID=1\r\n[r_1]\r\nObjectID=1\r\nParentObjectID=1\r\n"
                    "ObjectActive=1\r\nReminderType=1\r\nRunDateTime=%.10f\r\n"
                    % (LATER_MESSAGE, tdatetime(LATER)))

    def verbose(self):
        return self.log("verbose")

    def windows(self, name):
        found = self.desktop.x("xdotool", "search", "--onlyvisible", "--name", name)
        return found.stdout.split()

    def key(self, *keys):
        """Keys to the focused window, in order."""
        for k in keys:
            self.desktop.x("xdotool", "key", "--clearmodifiers", k)

    def program_windows(self):
        """The visible windows of the program (popup menus included)."""
        return self.desktop.x("xdotool", "search", "--onlyvisible", "--class",
                              "quorvant").stdout.split()

    def key_until(self, key, condition, what):
        """One key, then a wait for what it must bring about."""
        self.key(key)
        return wait_for(condition, 15, what=what)

    def open_editor(self):
        """Presses the hotkey once the program has taken it, and waits for the
        editor (a press made while the program is still busy starting is
        handled when it gets there)."""
        self.hotkeys_ready()
        self.desktop.x("xdotool", "key", "ctrl+alt+a")
        editor = wait_for(lambda: self.windows(EDITOR), 30, what="the reminder editor")
        self.assertEqual(len(editor), 1, "one press, one editor")
        self.assertEqual(self.verbose().count("WMHotkey: 4"), 1)
        self.desktop.x("xdotool", "windowactivate", "--sync", editor[0])
        return editor[0]

    def test_reminder_typed_in_the_editor_is_saved_and_fires_once(self):
        d = self.desktop
        app = d.start(faketime="@%s x%d" % (START, SPEED))
        self.wait_log("system.txt", "Quorvant started")
        self.open_editor()

        # "Show &message" is on for a new reminder: its mnemonic focuses it
        # and toggles it with a click that Qt animates for 100 ms (the program
        # logs when it lands), Space toggles it back on; Tab goes on to the
        # text once it is enabled again.
        said = lambda what: self.log("fullverbose").count("Alerts: show message " + what)
        off, on = said("off"), said("on")
        self.key_until("alt+m", lambda: said("off") > off,
                       "the animated click on \"Show message\" to land")
        self.key_until("space", lambda: said("on") > on, "\"Show message\" to be on again")
        self.key("Tab")
        d.x("xdotool", "type", "--delay", "30", MESSAGE)
        # "o&n" focuses the date's first field; two more Tabs cross its month
        # and year, the third reaches the presets button. Space opens the
        # menu, Down picks "Minutes", Right opens it on "In 5 minutes".
        shown = len(self.program_windows())
        self.key("alt+n", "Tab", "Tab", "Tab")
        self.key_until("space", lambda: len(self.program_windows()) == shown + 1, "the presets menu")
        self.key("Down")
        self.key_until("Right", lambda: len(self.program_windows()) == shown + 2, "the minutes menu")
        self.key_until("Return", lambda: len(self.program_windows()) == shown, "the menus to close")
        self.key("Return")  # OK, the default button
        wait_for(lambda: not self.windows(EDITOR), 15, what="the editor to close")

        sections = ini_sections(read(os.path.join(d.user_data, "reminder.ini")))
        # The new reminder's countdown window look ("cd_2") is saved with it.
        self.assertEqual(sorted(sections), ["1", "2", "action_2", "cd_2", "r_1", "r_2"], sections)
        reminder, rule = sections["2"], sections["r_2"]
        self.assertEqual(reminder["ReminderMessage"], MESSAGE)
        self.assertEqual(reminder["ReminderMessageActive"], "1")
        self.assertEqual(rule["ParentObjectID"], "2")
        self.assertEqual(rule["ObjectActive"], "1")
        self.assertEqual(rule["ReminderType"], "1")  # once
        due = from_tdatetime(float(rule["RunDateTime"]))
        edited = from_tdatetime(float(rule["LastEdited"]))
        # The preset counts from the moment it is picked, a few (fast) seconds
        # before the save.
        lead = due - edited
        self.assertLessEqual(lead, datetime.timedelta(minutes=5), rule)
        self.assertGreater(lead, datetime.timedelta(minutes=5) - datetime.timedelta(seconds=SPEED * 3), rule)
        self.assertEqual(self.windows("^%s$" % MESSAGE), [], "the message came before its time")
        self.assertNotIn("Execute2", self.verbose())

        message = wait_for(lambda: self.windows("^%s$" % MESSAGE), 40,
                           what="the reminder's message window")
        self.assertEqual(len(message), 1)
        # Later ticks do not run it again: the reminder that was there before,
        # due later, fires, and this one has still run once.
        wait_for(lambda: self.windows("^%s$" % LATER_MESSAGE), 60, what="the later reminder")
        log = self.verbose()
        self.assertEqual(log.count("Message.Display: " + MESSAGE), 1, log)
        self.assertEqual(log.count("Execute2: "), 2, log)
        run = EXECUTE2.search(log)
        ran_at = datetime.datetime.strptime(run.group(1), "%Y-%m-%d %H:%M:%S.%f")
        self.assertGreaterEqual(ran_at, due, run.group(0))
        self.assertLess(ran_at - due, datetime.timedelta(seconds=SPEED * 3), run.group(0))
        self.assertEqual(len(self.windows("^%s$" % MESSAGE)), 1)
        self.assertNotEqual(ini_sections(read(os.path.join(d.user_data, "reminder.ini")))
                            ["r_2"].get("LastRun", "0"), "0")

        d.x("wmctrl", "-i", "-c", message[0])
        wait_for(lambda: not self.windows("^%s$" % MESSAGE), 15, what="the message window to close")
        self.assertEqual(d.stop(app), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
