"""The countdown web export of the real executable from the command line: it
needs no display, writes the files and prints the page, and says why it
cannot export. What the files contain is checked in test_webexport.py."""

import os
import subprocess
import tempfile
import unittest

from desktop import error_lines

EXE = os.environ.get("QV_EXE", "")

# A countdown written on Windows: CRLF, a decimal comma, a title and a skin.
COUNTDOWN = (
    "[4]\r\n"
    "ReminderMessage=Happy New Year\r\n"
    "ObjectActive=1\r\n"
    "CopyMsgFromTitle=0\r\n"
    "[r_9]\r\n"
    "ParentObjectID=4\r\n"
    "ReminderType=1\r\n"
    "RunDateTime=51137,5\r\n"          # 2040-01-02 12:00
    "ObjectActive=1\r\n"
    "[cd_4]\r\n"
    "Title=New Year\r\n"
    "Skin=LCD Green\r\n"
)


class ExportCountdownCommand(unittest.TestCase):
    def setUp(self):
        if not EXE:
            self.skipTest("QV_EXE is not set")
        self.dir = tempfile.TemporaryDirectory()
        self.ini = os.path.join(self.dir.name, "countdown.ini")
        with open(self.ini, "w", newline="") as f:
            f.write(COUNTDOWN)
        self.out = os.path.join(self.dir.name, "web")

    def tearDown(self):
        self.dir.cleanup()

    def run_cmd(self, *args):
        # No display at all: the command must not need one.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TZ="UTC", HOME=self.dir.name)
        return subprocess.run([EXE, "--export-countdown", *args], capture_output=True, text=True,
                              timeout=60, env=env)

    def test_writes_the_files_and_prints_the_page(self):
        r = self.run_cmd(self.ini, "4", self.out, "--name", "New Year", "--url", "/cd/new%20year")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(error_lines(r.stderr), [], r.stderr)
        page = os.path.join(self.out, "new year.html")
        self.assertEqual(r.stdout, page + "\n")
        folder = os.path.join(self.out, "new year")
        for name in ("bg.gif", "border.gif", "0.gif", "9.gif", "empty.gif", "new year.js"):
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        with open(os.path.join(folder, "new year.js"), encoding="ascii") as f:
            script = f.read()
        self.assertIn("to_date = new Date(2040,0,2,12,0,0);", script)
        self.assertIn("Happy New Year", script)
        self.assertIn('src="/cd/new%20year/bg.gif"', script)
        with open(self.ini, newline="") as f:
            self.assertEqual(f.read(), COUNTDOWN)

    def test_says_why_it_cannot_export(self):
        blocker = os.path.join(self.dir.name, "file")
        with open(blocker, "w") as f:
            f.write("x")
        cases = [
            ((os.path.join(self.dir.name, "none.ini"), "4", self.out), 1, "cannot be read"),
            ((self.ini, "5", self.out), 1, "There is no countdown 5"),
            ((self.ini, "4", os.path.join(blocker, "sub")), 1, "cannot be created"),
            ((self.ini, "4"), 2, "usage:"),
        ]
        for args, code, text in cases:
            with self.subTest(args=args):
                r = self.run_cmd(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertIn(text, r.stderr)
        self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main()
