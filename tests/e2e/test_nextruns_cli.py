"""The next-runs command line of the real executable on a hand-written file."""

import os
import subprocess
import tempfile
import unittest

from desktop import error_lines

EXE = os.environ.get("QV_EXE", "")

HAND_WRITTEN = (
    "; written by hand: only some keys\r\n"
    "[3]\r\n"
    "Name=Standup\r\n"
    "[r_12]\r\n"
    "ParentObjectID=3\r\n"
    "ReminderType=5\r\n"
    "RunDateTime=45296,375\r\n"       # 09:00, written with a decimal comma
    "StartEventType=3\r\n"
    "[r_13]\r\n"
    "ParentObjectID=3\r\n"
    "ReminderType=4\r\n"
    "RunDateTime=45296.5\r\n"          # 12:00
    "DOW2=1\r\n"
    "StartEventType=4\r\n"
)


class NextRunsCommand(unittest.TestCase):
    def setUp(self):
        if not EXE:
            self.skipTest("QV_EXE is not set")
        self.dir = tempfile.TemporaryDirectory()
        self.ini = os.path.join(self.dir.name, "reminder.ini")
        with open(self.ini, "w", newline="") as f:
            f.write(HAND_WRITTEN)

    def tearDown(self):
        self.dir.cleanup()

    def run_cmd(self, *args):
        env = dict(os.environ, TZ="UTC", QT_QPA_PLATFORM="offscreen")
        r = subprocess.run([EXE, "--next-runs", *args], capture_output=True, text=True,
                           timeout=30, env=env)
        # The engine's errors (level 0) are printed as "ERROR: " lines: none may come.
        self.assertEqual(error_lines(r.stderr), [], r.stderr)
        return r

    def test_daily_rule(self):
        r = self.run_cmd(self.ini, "12", "--count", "3", "--from", "2024-01-05 08:00:00")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines(), [
            "2024-01-05 09:00:00\tMain Run",
            "2024-01-06 09:00:00\tMain Run",
            "2024-01-07 09:00:00\tMain Run",
        ])

    def test_unknown_file_section_and_id_fail_clearly(self):
        for args, text in (
            ((os.path.join(self.dir.name, "missing.ini"), "12"), "file not found"),
            ((self.ini, "99"), "r_99"),
            ((self.ini, "--reminder", "8"), "8"),
        ):
            with self.subTest(args=args):
                r = self.run_cmd(*args)
                self.assertEqual(r.returncode, 1)
                self.assertIn(text, r.stderr)
                self.assertEqual(r.stdout, "")
        r = self.run_cmd(self.ini, "abc")
        self.assertEqual(r.returncode, 2)
        self.assertIn("Usage", r.stderr)

    def test_the_file_is_not_changed(self):
        before = open(self.ini, "rb").read()
        self.run_cmd(self.ini, "--reminder", "3", "--count", "5", "--from", "2024-01-05 08:00:00")
        self.assertEqual(open(self.ini, "rb").read(), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
