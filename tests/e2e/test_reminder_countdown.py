"""A reminder's countdown window in the real program on a real X desktop: it
shows the time left at a faked instant in the skin's own digit cells, at the
place stored in "reminder.ini"; a drag snaps it to another reminder's window
and to the screen edge, and the places it was dropped at are where it comes
back after a restart. Its colour key becomes a window shape, and under a
compositor the window opacity of the options takes effect. (What the window
base does on its own is in test_floating_windows.py.)"""

import datetime
import os
import re
import time
import unittest

from desktop import DesktopTest, read, wait_for
from test_floating_windows import has_selection_owner, shape_rectangles

from PIL import Image, ImageGrab

SOURCE = os.environ.get("QV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SKIN = "LCD Green"
CELLS = os.path.join(SOURCE, "data", "Skins", SKIN, "numbers.bmp")

START = datetime.datetime(2024, 5, 10, 14, 0, 0)
# Due 1:02:40 after the start: the window shows 01:02:xx for half a minute.
LEFT = 3600 + 2 * 60 + 40
DUE = START + datetime.timedelta(seconds=LEFT)

# The layout: a title line, a caption line and "hh:mm:ss"; natural size plus border.
LAYOUT = ('group0=<group_type="caption">\r\n'
          'group1=<group_type="data"><type="H"><type="time_separator"><type="Min">'
          '<type="time_separator"><type="S">\r\n')
WIN_W, WIN_H = 77 + 2, 8 + 8 + 15 + 2
DIGIT_X = [1, 11, 29, 39, 57, 67]  # inside the border
DIGIT_TOP = 1 + 8 + 8 + 1


def tdatetime(moment):
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def reminder(ident, message, left, top, extra=""):
    return ("[%d]\r\nOrderID=%d\r\nReminderMessage=%s\r\nReminderMessageActive=0\r\n"
            "ReminderCountDownActive=1\r\nReminderSingleID=%d\r\n"
            "[r_%d]\r\nParentObjectID=%d\r\nObjectActive=1\r\nReminderType=1\r\nRunDateTime=%.10f\r\n"
            "[cd_%d]\r\nLeft=%d\r\nTop=%d\r\nSkin=%s\r\n%s%s"
            % (ident, ident - 1, message, ident, ident, ident, tdatetime(DUE), ident, left, top, SKIN,
               LAYOUT, extra))


class ReminderCountdown(DesktopTest):
    def setUp(self):
        super().setUp()
        self.data = self.desktop.user_data
        os.makedirs(self.data, exist_ok=True)
        self.ini = os.path.join(self.data, "reminder.ini")

    def write(self, reminders, options=""):
        with open(os.path.join(self.data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nStayOnTop=1\r\n" + options)
        with open(self.ini, "w", newline="") as f:
            f.write("".join(reminders))

    def start(self):
        app = self.desktop.start(faketime="@" + START.strftime("%Y-%m-%d %H:%M:%S"))
        return app, time.monotonic()

    def window(self, ident):
        return wait_for(lambda: self.desktop.x("xdotool", "search", "--onlyvisible", "--name",
                                               f"^Reminder #{ident}$").stdout.split(),
                        30, what=f"the countdown window of reminder {ident}")[0]

    def geometry(self, wid):
        out = self.desktop.x("xdotool", "getwindowgeometry", "--shell", wid).stdout
        g = dict(line.split("=") for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def drag(self, wid, dx, dy):
        x, y, w, h = self.geometry(wid)
        sx, sy = x + w // 2, y + h // 2
        self.desktop.x("xdotool", "mousemove", str(sx), str(sy))
        self.desktop.x("xdotool", "mousedown", "1")
        for i in range(1, 9):
            self.desktop.x("xdotool", "mousemove", str(sx + dx * i // 8), str(sy + dy * i // 8))
        wait_for(lambda: abs(self.geometry(wid)[0] - (x + dx)) <= 10, what="the drag to arrive")
        self.desktop.x("xdotool", "mouseup", "1")

    def section(self, ident):
        text = read(self.ini)
        m = re.search(r"^\[cd_%d\]\r?\n(.*?)(?=^\[|\Z)" % ident, text, re.S | re.M)
        return dict(line.split("=", 1) for line in m.group(1).splitlines() if "=" in line) if m else {}

    def shown_seconds(self, x0, y0):
        """The "hh:mm:ss" on the screen, read by matching every digit cell
        exactly against the skin's cells; None while a cell matches none (a
        repaint under way)."""
        cells = Image.open(CELLS).convert("RGB")
        digits = [list(cells.crop((d * 9, 0, d * 9 + 9, 13)).getdata()) for d in range(10)]
        shot = ImageGrab.grab(xdisplay=self.desktop.display).convert("RGB")
        read_digits = []
        for x in DIGIT_X:
            cell = list(shot.crop((x0 + 1 + x, y0 + DIGIT_TOP, x0 + 1 + x + 9, y0 + DIGIT_TOP + 13)).getdata())
            if cell not in digits:
                return None
            read_digits.append(digits.index(cell))
        h, m, s = (read_digits[i] * 10 + read_digits[i + 1] for i in (0, 2, 4))
        return h * 3600 + m * 60 + s

    def test_digits_place_drag_snap_and_restart(self):
        self.write([reminder(1, "Tea", 200, 150), reminder(2, "Walk", 500, 150)])
        app, started = self.start()
        w1, w2 = self.window(1), self.window(2)
        self.assertEqual(self.geometry(w1), (200, 150, WIN_W, WIN_H))
        self.assertEqual(self.geometry(w2)[:2], (500, 150))
        # The time left at the faked instant, in the skin's digits.
        shown = wait_for(lambda: self.shown_seconds(200, 150), what="digits of the skin on the screen")
        elapsed = time.monotonic() - started
        self.assertLessEqual(shown, LEFT)
        self.assertGreaterEqual(shown, LEFT - elapsed - 2)
        # ... and it counts down.
        wait_for(lambda: (self.shown_seconds(200, 150) or LEFT) < shown, what="the next second")

        # Window 2 dropped 6 pixels right of window 1 snaps to its right edge.
        self.drag(w2, 200 + WIN_W + 6 - 500, 3)
        wait_for(lambda: self.geometry(w2)[:2] == (200 + WIN_W, 150), what="window 2 to snap to window 1")
        # Window 1 dropped 6 pixels right of the screen's left edge snaps to it
        # (window 2, stuck to it, comes along).
        self.drag(w1, 6 - 200, 40)
        wait_for(lambda: self.geometry(w1)[:2] == (0, 190), what="window 1 at the screen's left edge")
        wait_for(lambda: self.section(1).get("Left") == "0" and self.section(2).get("Left") == str(WIN_W),
                 what="the new places in reminder.ini")
        self.assertEqual((self.section(1)["Top"], self.section(2)["Top"]), ("190", "190"))

        # After a restart both windows come back where they were dropped.
        self.assertEqual(self.desktop.stop(app), 0)
        self.start()
        self.assertEqual(self.geometry(self.window(1)), (0, 190, WIN_W, WIN_H))
        self.assertEqual(self.geometry(self.window(2))[:2], (WIN_W, 190))
        wait_for(lambda: self.shown_seconds(0, 190), what="digits after the restart")

    def test_colour_key_shape_and_opacity_under_a_compositor(self):
        picom = self.desktop._spawn(["picom", "--backend", "xrender", "--no-fading-openclose"])
        self.desktop.procs.append(picom)
        wait_for(lambda: has_selection_owner(self.desktop.display, "_NET_WM_CM_S0"), what="the compositor")
        self.write([reminder(3, "Tea", 200, 200, "TransparentBackground=1\r\n")],
                   "Transparency=1\r\nTransparencyCoeff=160\r\n")
        self.start()
        wid = self.window(3)
        # Every pixel of the first digit cell is in the window's shape exactly
        # when it is not the key colour (the digits' background).
        cells = Image.open(CELLS).convert("RGB")
        key = cells.getpixel((90, 0))
        rects = wait_for(lambda: shape_rectangles(self.desktop.display, int(wid)), what="a window shape")
        inside = lambda x, y: any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)
        self.assertTrue(inside(0, 0), "the border stays")
        for y in range(13):
            for x in range(9):
                self.assertEqual(inside(1 + DIGIT_X[0] + x, DIGIT_TOP + y), cells.getpixel((x, y)) != key, (x, y))
        # The whole window at the options' opacity.
        prop = lambda: self.desktop.x("xprop", "-id", wid, "_NET_WM_WINDOW_OPACITY").stdout
        value = wait_for(lambda: "=" in prop() and prop(), what="the opacity property")
        self.assertAlmostEqual(int(value.split("=")[1]) / 0xFFFFFFFF, 160 / 255, places=2)


if __name__ == "__main__":
    unittest.main()
