"""Skinned floating windows on a real X desktop (through the test program
qv_floating_demo, which uses the program's window base, sticking manager and
X11 parts): digits on screen match the skin's cells, windows stay out of the
taskbar, a drag snaps to another window and to the screen edge and moves the
windows stuck to it, positions land in the INI file, the colour key becomes a
window shape, and opacity takes effect under a compositor."""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Desktop, read, wait_for  # noqa: E402

from PIL import Image, ImageGrab  # noqa: E402

DEMO = os.environ.get("QV_FLOATING_DEMO", "")
SOURCE = os.environ.get("QV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILTIN = os.path.join(SOURCE, "floating", "ui", "resources", "numbers.bmp")

# Natural size of the demo layout (title, captions, "hh:mm:ss") plus border.
WIN_W, WIN_H = 77 + 2, 8 + 8 + 15 + 2


def ini_section(ident, left, top, extra=""):
    return f"[w_{ident}]\r\nLeft={left}\r\nTop={top}\r\n{extra}"


class FloatingWindows(unittest.TestCase):
    def setUp(self):
        if not DEMO or not os.path.exists(DEMO):
            self.skipTest("QV_FLOATING_DEMO is not set to the built test program")
        self.desktop = Desktop(tray=False).__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        self.ini = os.path.join(self.desktop.root, "windows.ini")

    def start(self, ids, *extra):
        p = subprocess.Popen([DEMO, self.ini, *map(str, ids), "--program-folder",
                              os.path.join(SOURCE, "data"), *extra],
                             env=self.desktop.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.desktop.apps.append(p)
        self.assertEqual(p.stdout.readline().strip(), "ready")
        return p

    def window(self, ident):
        out = wait_for(lambda: self.desktop.x("xdotool", "search", "--name", f"^Demo #{ident}$").stdout.split(),
                       what=f"window {ident}")
        return out[0]

    def geometry(self, wid):
        out = self.desktop.x("xdotool", "getwindowgeometry", "--shell", wid).stdout
        g = dict(line.split("=") for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def grab(self):
        return ImageGrab.grab(xdisplay=self.desktop.display).convert("RGB")

    def drag(self, wid, dx, dy):
        x, y, w, h = self.geometry(wid)
        sx, sy = x + w // 2, y + h // 2
        self.desktop.x("xdotool", "mousemove", str(sx), str(sy))
        self.desktop.x("xdotool", "mousedown", "1")
        steps = 8
        for i in range(1, steps + 1):
            self.desktop.x("xdotool", "mousemove", str(sx + dx * i // steps), str(sy + dy * i // steps))
        # The last position is reached before the button goes up.
        wait_for(lambda: abs(self.geometry(wid)[0] - (x + dx)) <= 10, what="the drag to arrive")
        self.desktop.x("xdotool", "mouseup", "1")

    def test_digits_drag_snap_group_and_saved_positions(self):
        with open(self.ini, "w") as f:
            f.write(ini_section(1, 100, 100) + ini_section(2, 400, 100))
        self.start([1, 2])
        w1, w2 = self.window(1), self.window(2)
        self.assertEqual(self.geometry(w1), (100, 100, WIN_W, WIN_H))
        # No taskbar or pager entry.
        state = self.desktop.x("xprop", "-id", w1, "_NET_WM_STATE").stdout
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertIn("_NET_WM_STATE_SKIP_PAGER", state)

        # "01:02:03" in the built-in skin: digit cells on screen equal the skin's cells.
        cells = Image.open(BUILTIN).convert("RGB")
        shot = wait_for(lambda: self.grab(), what="a screenshot")
        top = 100 + 1 + 8 + 8 + 1
        for i, (digit, x) in enumerate([(0, 1), (1, 11), (0, 29), (2, 39), (0, 57), (3, 67)]):
            want = cells.crop((digit * 9, 0, digit * 9 + 9, 13))
            got = shot.crop((100 + 1 + x, top, 100 + 1 + x + 9, top + 13))
            self.assertEqual(list(got.getdata()), list(want.getdata()), f"digit {i}")

        # Window 2 dropped 6 pixels right of window 1's right edge snaps to it.
        self.drag(w2, 179 + 6 - 400, 2)
        wait_for(lambda: self.geometry(w2)[:2] == (179, 100), what="window 2 to snap to window 1")
        wait_for(lambda: "Left=179" in read(self.ini).split("[w_2]")[1], what="the new position in the file")
        # Window 1 dragged to 6 pixels from the screen's left edge snaps to it,
        # and window 2, stuck to its right side, moves along.
        self.drag(w1, 6 - 100, 30)
        wait_for(lambda: self.geometry(w1)[:2] == (0, 130), what="window 1 at the screen edge")
        self.assertEqual(self.geometry(w2)[:2], (WIN_W, 130))
        wait_for(lambda: "Left=79" in read(self.ini).split("[w_2]")[1], what="the group's positions in the file")

    def test_colour_key_becomes_the_window_shape(self):
        with open(self.ini, "w") as f:
            f.write(ini_section(3, 200, 200, "Skin=High Contrast\r\nTransparentBackground=1\r\n"))
        self.start([3])
        wid = int(self.window(3))
        rects = wait_for(lambda: shape_rectangles(self.desktop.display, wid), what="a window shape")
        inside = lambda x, y: any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)
        cells = Image.open(os.path.join(SOURCE, "data", "Skins", "High Contrast", "numbers.bmp")).convert("RGB")
        key = cells.getpixel((90, 0))
        top = 1 + 8 + 8 + 1
        self.assertTrue(inside(0, 0), "the border stays")
        self.assertFalse(inside(1 + 9 + 0, top + 6), "the gap between digit cells is see-through")
        # Every pixel of the first digit ("0") is in the shape exactly when it is not the key colour.
        for y in range(13):
            for x in range(9):
                self.assertEqual(inside(2 + x, top + y), cells.getpixel((x, y)) != key, (x, y))

    def test_opacity_needs_and_follows_the_compositor(self):
        with open(self.ini, "w") as f:
            f.write(ini_section(4, 300, 300, "Skin=Plain Light\r\n"))
        # Without a compositor the window stays opaque.
        p = self.start([4], "--transparency", "128")
        wid = self.window(4)
        self.assertNotIn("_NET_WM_WINDOW_OPACITY(CARDINAL)", self.desktop.x("xprop", "-id", wid).stdout)
        self.desktop.stop(p)
        self.desktop.apps.remove(p)
        # With picom the opacity is set and the desktop shows through.
        picom = self.desktop._spawn(["picom", "--backend", "xrender", "--no-fading-openclose"])
        self.desktop.procs.append(picom)
        wait_for(lambda: has_selection_owner(self.desktop.display, "_NET_WM_CM_S0"), what="the compositor")
        self.start([4], "--transparency", "128")
        wid = self.window(4)
        opacity = wait_for(lambda: self.desktop.x("xprop", "-id", wid, "_NET_WM_WINDOW_OPACITY").stdout
                           if "=" in self.desktop.x("xprop", "-id", wid, "_NET_WM_WINDOW_OPACITY").stdout else "",
                           what="the opacity property")
        value = int(opacity.split("=")[1].strip())
        self.assertAlmostEqual(value / 0xFFFFFFFF, 128 / 255, places=2)


def _xlib():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    return x11


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


def has_selection_owner(display, name):
    x11 = _xlib()
    dpy = x11.XOpenDisplay(display.encode())
    try:
        return x11.XGetSelectionOwner(dpy, x11.XInternAtom(dpy, name.encode(), 0)) != 0
    finally:
        x11.XCloseDisplay(dpy)


def shape_rectangles(display, window):
    """The window's bounding shape through the X shape extension; None while unshaped."""
    x11 = _xlib()
    xext = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xext"))
    xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
    xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    dpy = x11.XOpenDisplay(display.encode())
    try:
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        p = xext.XShapeGetRectangles(dpy, window, 0, ctypes.byref(count), ctypes.byref(ordering))
        rects = [(p[i].x, p[i].y, p[i].width, p[i].height) for i in range(count.value)]
        if p:
            x11.XFree(p)
        # An unshaped window reports its whole rectangle.
        return rects if len(rects) > 1 else None
    finally:
        x11.XCloseDisplay(dpy)


if __name__ == "__main__":
    unittest.main()
