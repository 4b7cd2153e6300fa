"""Start, single instance, data folder and log of the real program under X."""

import datetime
import os
import shutil
import signal
import subprocess
import time
import unittest

from desktop import DesktopTest, read, wait_for


def tdatetime(moment):
    """Days since 1899-12-30 with the time of day as the fraction."""
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def many_reminders(n, now, due):
    """n reminders without message whose daily rules ran last at now and run
    next in six hours, and one more, "Due e2e", due once at due."""
    lines = []
    later = tdatetime(now + datetime.timedelta(hours=6)) % 1 + 40000
    for rid in range(1, n + 1):
        lines += [f"[{rid}]", f"OrderID={rid - 1}", f"ReminderMessage=Reminder {rid}",
                  "ReminderMessageActive=0", f"ReminderSingleID={rid}",
                  f"[r_{rid}]", f"ObjectID={rid}", f"ParentObjectID={rid}", "ObjectActive=1",
                  "ReminderType=5", f"RunDateTime={later:.10f}", "RepeatEvery=1",
                  f"LastRun={tdatetime(now):.10f}", "LastRunType=1",
                  f"LastMainRun={tdatetime(now):.10f}", f"LastEdited={tdatetime(now) - 1:.10f}"]
    rid = n + 1
    lines += [f"[{rid}]", f"OrderID={rid - 1}", "ReminderMessage=Due e2e",
              "ReminderMessageActive=1", f"ReminderSingleID={rid}",
              f"[r_{rid}]", f"ObjectID={rid}", f"ParentObjectID={rid}", "ObjectActive=1",
              "ReminderType=1", f"RunDateTime={tdatetime(due):.10f}"]
    return "\r\n".join(lines) + "\r\n"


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
        for kind in ("system", "notify", "verbose", "fullverbose"):
            self.assertIn("Quorvant started: 3.65 ", self.log(kind), kind)
        self.assertIn("SYSTEM: Quorvant started", self.log("notify"))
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

    def test_a_second_start_right_after_the_first_never_runs_beside_it(self):
        """The first instance loads 1,000 reminders; a second start comes right
        after it, while it is still busy starting. Exactly one instance
        remains, and the reminder due meanwhile fires once. In one round the
        first is also frozen for longer than a second start ever waited."""
        d = self.desktop
        os.makedirs(d.user_data)
        with open(os.path.join(d.user_data, "qv.ini"), "w") as f:
            f.write("[options]\r\nLogLevel=3\r\nShowQuickTask=0\r\n")
        start = datetime.datetime(2024, 5, 10, 9, 0, 0)
        for round_ in range(3):
            with self.subTest(round=round_):
                shutil.rmtree(os.path.join(d.user_data, "Log"), ignore_errors=True)
                with open(os.path.join(d.user_data, "reminder.ini"), "w", newline="") as f:
                    f.write(many_reminders(1000, start, due=start + datetime.timedelta(seconds=15)))
                fake = "@" + start.strftime("%Y-%m-%d %H:%M:%S")
                apps = [d.start(faketime=fake), d.start(faketime=fake)]
                if round_ == 1:
                    # A first instance that is busy for five seconds.
                    apps[0].send_signal(signal.SIGSTOP)
                    time.sleep(5)
                    apps[0].send_signal(signal.SIGCONT)
                # One of them hands over and ends; the other goes on.
                wait_for(lambda: sum(p.poll() is not None for p in apps) == 1, 60,
                         what="one of the two starts to end")
                ended = next(p for p in apps if p.poll() is not None)
                survivor = next(p for p in apps if p.poll() is None)
                self.assertEqual(ended.returncode, 0)
                self.wait_log("notify", "GetMessageAppRestore")
                message = wait_for(lambda: d.x("xdotool", "search", "--onlyvisible", "--name",
                                               "^Due e2e$").stdout.split(), 60,
                                   what="the due reminder's message")
                self.assertEqual(len(message), 1)
                self.assertIsNone(survivor.poll())
                self.assertEqual(self.log("system").count("Quorvant started"), 1)
                self.assertEqual(self.log("verbose").count("Execute2: "), 1)
                self.assertEqual(d.stop(survivor), 0)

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
        self.wait_log("verbose", "Quorvant started: 3.65 2024-01-05 10:0")
        self.assertTrue(os.path.exists(self.log_file("verbose20240105.txt")))
        d.stop(app)
        self.assertIn("Quorvant closed: 2024-01-05", read(self.log_file("system.txt")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
