"""Countdowns in the real program, on a clock that libfaketime runs from a
fixed start: a countdown typed into its editor shows the right remaining time
(the digits on screen matched against the skin's own cells), fires once at
zero with its message window and then counts up, while a countdown set to
stop on zero holds at zero; a countdown in working hours across a weekend and
a holiday shows the working hours that are left."""

import datetime
import os
import time
import unittest

from desktop import EXE, DesktopTest, read, wait_for

from PIL import Image, ImageGrab

SOURCE = os.environ.get("QV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CELLS = os.path.join(SOURCE, "floating", "ui", "resources", "numbers.bmp")
CTRL, ALT = 0x4000, 0x8000
HOTKEY_ADD_COUNTDOWN = CTRL | ALT | 0x43  # ctrl+alt+c
WINDOW = "^Quorvant Countdown$"
EDITOR = "^Countdown Settings"
# No lunch break, so that the working hours are plain to count.
# Keys "0" (Sunday) to "6" (Saturday): Monday to Friday are work days.
WORKDAYS = "".join('%d=<workday="%d" work_start="0.375" lunch_start="0.5" lunch_end="0.5" work_end="0.75">\r\n'
                   % (i, 1 if 1 <= i <= 5 else 0) for i in range(0, 7))


def tdatetime(moment):
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def digit_cells():
    cells = Image.open(CELLS).convert("RGB")
    return [cells.crop((d * 9, 0, d * 9 + 9, 13)).tobytes() for d in range(10)]


def read_digits(image, cells):
    """The digits of the window's number line, left to right: every place
    where a skin cell stands exactly, on the row with the most of them."""
    w, h = image.size
    rows = {}
    for y in range(h - 12):
        band = image.crop((0, y, w, y + 13))
        found = []
        x = 0
        while x <= w - 9:
            piece = band.crop((x, 0, x + 9, 13)).tobytes()
            d = next((d for d, c in enumerate(cells) if c == piece), None)
            if d is None:
                x += 1
            else:
                found.append(str(d))
                x += 9
        if found:
            rows[y] = "".join(found)
    return max(rows.values(), key=len) if rows else ""


def countdown_ini(ident, title, due, fmt, stop_on_zero, left, top):
    return ("[%d]\r\nOrderID=%d\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\nCopyMsgFromTitle=1\r\n"
            "ReminderCountDownActive=1\r\nReminderSingleID=%d\r\n"
            "[r_%d]\r\nObjectID=%d\r\nParentObjectID=%d\r\nObjectActive=1\r\nReminderType=1\r\n"
            "RunDateTime=%.10f\r\nNextRun=%.10f\r\nNextMainRun=%.10f\r\n"
            "[cd_%d]\r\nLeft=%d\r\nTop=%d\r\nTitle=%s\r\nStopOnZero=%d\r\nFormatID=%d\r\n"
            % (ident, ident, title, 100 + ident, 100 + ident, 100 + ident, ident, tdatetime(due),
               tdatetime(due), tdatetime(due), ident, left, top, title, stop_on_zero, fmt))


class CountdownWindow(DesktopTest):
    def write_data(self, countdowns, holidays=""):
        d = self.desktop
        os.makedirs(d.user_data, exist_ok=True)
        with open(os.path.join(d.user_data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nShortcutsEnabled=1\r\n"
                    "HotKey_5=%d\r\n[Workdays]\r\n%s[Holidays]\r\n%s" % (HOTKEY_ADD_COUNTDOWN, WORKDAYS, holidays))
        with open(os.path.join(d.user_data, "countdown.ini"), "w", newline="") as f:
            f.write(countdowns)

    def windows(self, name):
        return self.desktop.x("xdotool", "search", "--onlyvisible", "--name", name).stdout.split()

    def geometry(self, wid):
        out = self.desktop.x("xdotool", "getwindowgeometry", "--shell", wid).stdout
        g = dict(line.split("=") for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def window_at(self, left, top):
        """The countdown window standing at that place."""
        def find():
            for wid in self.windows(WINDOW):
                if self.geometry(wid)[:2] == (left, top):
                    return wid
            return None
        return wait_for(find, 30, what="the countdown window at %d,%d" % (left, top))

    def shown_seconds(self, wid, cells, count=6):
        """The time the window shows in seconds, from its last six digits (hh mm ss)."""
        def read_once():
            x, y, w, h = self.geometry(wid)
            shot = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=self.desktop.display).convert("RGB")
            digits = read_digits(shot, cells)
            return digits if len(digits) >= count else None
        digits = wait_for(read_once, 20, what="digits in the countdown window")[-6:]
        return int(digits[0:2]) * 3600 + int(digits[2:4]) * 60 + int(digits[4:6])

    def key(self, *keys):
        for k in keys:
            self.desktop.x("xdotool", "key", "--clearmodifiers", k)

    def test_typed_countdown_counts_fires_once_and_counts_up_beside_one_that_holds(self):
        start = datetime.datetime(2024, 1, 5, 10, 0, 0)
        due = datetime.datetime(2024, 1, 5, 10, 1, 0)
        # Made before: due at the same instant, held at zero.
        self.write_data(countdown_ini(1, "Hold e2e", due, 5, 1, 700, 400))
        d = self.desktop
        launched = time.monotonic()
        app = d.start(faketime="@%s" % start.strftime("%Y-%m-%d %H:%M:%S"))
        self.wait_log("system.txt", "Quorvant started")
        self.hotkeys_ready()
        d.x("xdotool", "key", "ctrl+alt+c")
        editor = wait_for(lambda: self.windows(EDITOR), 30, what="the countdown editor")
        d.x("xdotool", "windowactivate", "--sync", editor[0])
        # The title, then the time to count to (today), then OK.
        self.key("alt+t")
        d.x("xdotool", "type", "--delay", "20", "Launch e2e")
        # "&date" focuses the date's day; three Tabs cross its month and year
        # to the time's hours.
        self.key("alt+d", "Tab", "Tab", "Tab")
        d.x("xdotool", "type", "--delay", "20", "100100")
        self.key("Return")
        wait_for(lambda: not self.windows(EDITOR), 15, what="the editor to close")
        sections = read(os.path.join(d.user_data, "countdown.ini"))
        self.assertIn("[cd_2]", sections)
        self.assertIn("Title=Launch e2e", sections)

        cells = digit_cells()
        typed = self.window_at(0, 0)
        held = self.window_at(700, 400)
        # Before zero: the time left, within the seconds the test itself took.
        left = self.shown_seconds(typed, cells)
        elapsed = time.monotonic() - launched
        self.assertLessEqual(left, 60, left)
        self.assertGreaterEqual(left, 60 - elapsed - 2, (left, elapsed))
        self.assertEqual(self.windows("^Launch e2e$"), [], "the message came before its time")

        message = wait_for(lambda: self.windows("^Launch e2e$"), 90, what="the countdown's message window")
        self.assertEqual(len(message), 1)
        # After zero: the typed one counts up from its run, the other holds at zero.
        wait_for(lambda: self.shown_seconds(typed, cells) >= 3, 20, what="counting up")
        self.assertEqual(self.shown_seconds(held, cells), 0)
        log = self.log("verbose")
        self.assertEqual(log.count("Message.Display: Launch e2e"), 1, log)
        self.assertEqual(log.count("Message.Display: Hold e2e"), 1, log)
        # The window's own shortcut, its menu closed: a click gives it the
        # focus and Ctrl+D disables its countdown, which takes the window away.
        x, y, w, h = self.geometry(held)
        d.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
        self.key("ctrl+d")
        wait_for(lambda: held not in self.windows("^Quorvant Countdown$"), 15,
                 what="the disabled countdown's window to go")
        def held_rule():
            text = read(os.path.join(d.user_data, "countdown.ini"))
            return text.split("[r_101]")[1].split("[")[0]
        wait_for(lambda: "ObjectActive=0" in held_rule(), 15, what="the countdown disabled in its file")
        for wid in self.windows("e2e$"):
            d.x("wmctrl", "-i", "-c", wid)
        self.assertEqual(d.stop(app), 0)

    def test_working_hours_skip_the_weekend_and_a_holiday(self):
        # Friday 16:00 to Tuesday 11:00, Monday a holiday: 2 hours on Friday
        # and 2 on Tuesday.
        start = datetime.datetime(2024, 1, 5, 16, 0, 0)
        due = datetime.datetime(2024, 1, 9, 11, 0, 0)
        holiday = ('0=<order_id="1" description="Quiet Monday" type="1" move_to_workday="0" day="8" '
                   'day_of_week="1" month="1" year="0">\r\n')
        self.write_data(countdown_ini(1, "Work e2e", due, 8, 0, 300, 300), holiday)
        launched = time.monotonic()
        app = self.desktop.start(faketime="@%s" % start.strftime("%Y-%m-%d %H:%M:%S"))
        wid = self.window_at(300, 300)
        left = self.shown_seconds(wid, digit_cells())
        elapsed = time.monotonic() - launched
        self.assertLessEqual(left, 4 * 3600, left)
        self.assertGreaterEqual(left, 4 * 3600 - elapsed - 2, (left, elapsed))
        self.assertEqual(self.desktop.stop(app), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
