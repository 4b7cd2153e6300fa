"""Start, single instance, data folder and log of the real program under X."""

import glob
import os
import shutil
import subprocess
import time
import unittest

from desktop import DesktopTest, read, wait_for


class Startup(DesktopTest):
    def test_first_start_lives_in_the_tray_and_logs_start_and_close(self):
        d = self.desktop
        os.makedirs(d.user_data)
        with open(os.path.join(d.user_data, "qv.ini"), "w") as f:
            f.write("[options]\r\nLogLevel=4\r\n")
        app = d.start()
        self.wait_log("system.txt", "Quorvant started: 3.65 ")
        # The tray host embeds our icon: a window of ours is reparented into trayer.
        def embedded():
            lines = d.x("xwininfo", "-root", "-tree").stdout.splitlines()
            for i, line in enumerate(lines):
                if '("panel" "trayer")' in line:
                    depth = len(line) - len(line.lstrip())
                    for child in lines[i + 1:]:
                        if len(child) - len(child.lstrip()) <= depth:
                            break
                        if '("quorvant" "Quorvant")' in child:
                            return True
            return False
        wait_for(embedded, 20, what="the tray icon inside the tray host")
        # No visible window of our own: the main window stays hidden.
        listed = d.x("wmctrl", "-l").stdout
        self.assertNotIn("Quorvant3Main", listed)

        self.assertEqual(d.stop(app), 0)
        system = read(self.log_file("system.txt"))
        self.assertIn("Quorvant closed: ", system)
        self.assertIn(" OS:", system)
        day = time.strftime("%Y%m%d")
        for name in ("system.txt", "notify.txt", f"verbose{day}.txt", f"fullverbose{day}.txt"):
            self.assertIn("Quorvant started: 3.65 ", read(self.log_file(name)), name)
        self.assertIn("SYSTEM: Quorvant started", read(self.log_file("notify.txt")))
        for sub in ("Tmp", "Export", "Log"):
            self.assertTrue(os.path.isdir(os.path.join(d.user_data, sub)), sub)

    def test_second_start_restores_the_first_and_ends(self):
        d = self.desktop
        first = d.start()
        self.wait_log("system.txt", "Quorvant started")
        second = d.start("quorvantau:https://auction.test/itm/42||Lot 42")
        self.assertEqual(second.wait(15), 0)
        self.wait_log("notify.txt", "GetMessageAppRestore")
        # The hand-off file was written before the instance test.
        handoff = os.path.join(d.env["XDG_CACHE_HOME"], "quorvantau.in")
        self.assertEqual(read(handoff), "https://auction.test/itm/42\nLot 42\n")
        self.assertIsNone(first.poll())
        self.assertEqual(read(self.log_file("system.txt")).count("Quorvant started"), 1)
        # The marks that installers look for are held while the program runs.
        runtime = d.env["XDG_RUNTIME_DIR"]
        mark = os.path.join(runtime, "Quorvant.lock")
        self.assertTrue(os.path.exists(mark))
        held = subprocess.run(["flock", "-n", "-x", mark, "true"]).returncode != 0
        self.assertTrue(held, "the per-user mark is not held")
        self.assertEqual(d.stop(first), 0)
        self.assertEqual(subprocess.run(["flock", "-n", "-x", mark, "true"]).returncode, 0)

    def test_datafolder_argument_and_startup_ini(self):
        d = self.desktop
        chosen = os.path.join(d.root, "chosen data")
        app = d.start("-DataFolder", chosen)
        self.wait_log("system.txt", "Quorvant started", data=chosen + "/")
        self.assertIn(chosen + "/ OS:", read(self.log_file("system.txt", chosen + "/")))
        self.assertFalse(os.path.exists(d.user_data))
        d.stop(app)

        # A portable copy: "startup.ini" beside the program names a folder below it.
        program = os.path.join(d.root, "portable")
        os.makedirs(program)
        exe = os.path.join(program, "quorvant")
        shutil.copy2(os.environ["QV_EXE"], exe)
        with open(os.path.join(program, "startup.ini"), "w") as f:
            f.write("[paths]\r\nDataFolder=$APPPATH$Data\r\n")
        with open(os.path.join(program, "reminder.ini"), "w") as f:
            f.write("[1]\r\nName=default\r\n")
        app = d.start(exe=exe)
        data = os.path.join(program, "Data") + "/"
        self.wait_log("system.txt", "Quorvant started", data=data)
        self.assertEqual(read(os.path.join(data, "reminder.ini")), "[1]\nName=default\n")
        d.stop(app)

    def test_fixed_now_under_faketime(self):
        d = self.desktop
        os.makedirs(d.user_data)
        with open(os.path.join(d.user_data, "qv.ini"), "w") as f:
            f.write("[options]\nLogLevel=3\n")
        app = d.start(faketime="@2024-01-05 10:00:00")
        self.wait_log("verbose20240105.txt", "Quorvant started: 3.65 2024-01-05 10:0")
        d.stop(app)
        self.assertIn("Quorvant closed: 2024-01-05", read(self.log_file("system.txt")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
