"""Backup, restore and the version check of the real program: the command-line
modes (and a restore refused while the program runs), a restore from the tray
menu that ends the program, and the silent version check at start against a
local nginx (no request before the "NewVer" day, the window for a newer
version, and a server that never answers, which holds up nothing)."""

import datetime
import glob
import os
import subprocess
import time
import unittest
import zipfile

from desktop import EXE, DesktopTest, read, wait_for
from maint_nginx import Nginx

# Settings as a user has them, some written on Windows (CRLF, Windows-1252).
FILES = {
    "qv.ini": b"[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nNewVer=%d\r\n",
    "countdown_export.ini": b"[export]\r\nTitle=Caf\xe9 um 10,5 Uhr#13zweite Zeile\r\n",
    "timer.ini": b"[1]\nStartValue=0.25\n",
    "sticker.ini": "[1]\r\nText=Привет\r\n".encode("utf-8"),
}


def today():
    return (datetime.date.today() - datetime.date(1899, 12, 30)).days


def fill(folder, newver):
    os.makedirs(folder, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data % newver if name == "qv.ini" else data)


def settings(folder):
    """The files directly in a folder, name -> bytes."""
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


class MaintenanceTest(DesktopTest):
    def run_cli(self, *args):
        return subprocess.run([EXE, *args], env=self.desktop.env, capture_output=True, text=True,
                              timeout=60)

    def errors(self, data):
        return [l for l in read(os.path.join(data, "Log", "error.txt")).splitlines() if l.strip()]

    def verbose(self, data):
        return "".join(read(p) for p in sorted(glob.glob(os.path.join(data, "Log", "verbose*.txt"))))

    def tray_icon(self):
        """The window id of our icon inside the tray host."""
        lines = self.desktop.x("xwininfo", "-root", "-tree").stdout.splitlines()
        for i, line in enumerate(lines):
            if '("panel" "trayer")' in line:
                depth = len(line) - len(line.lstrip())
                for child in lines[i + 1:]:
                    if len(child) - len(child.lstrip()) <= depth:
                        break
                    if '("quorvant" "Quorvant")' in child:
                        return child.split()[0]
        return None

    def windows(self, name):
        return self.desktop.x("xdotool", "search", "--onlyvisible", "--name", name).stdout.split()

    def key(self, *keys, settle=0.4):
        for k in keys:
            self.desktop.x("xdotool", "key", "--clearmodifiers", k)
            time.sleep(settle)


class CommandLine(MaintenanceTest):
    def test_backup_and_restore_and_a_restore_refused_while_the_program_runs(self):
        d = self.desktop
        data = os.path.join(d.root, "data")
        fill(data, today() + 100)
        original = settings(data)
        archive = os.path.join(d.root, "backup.zip")

        r = self.run_cli("--backup", archive, "-datafolder", data)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, f"Settings archived: {archive} (4 files)\n")
        with zipfile.ZipFile(archive) as z:
            self.assertEqual(sorted(z.namelist()), sorted(FILES))

        with open(os.path.join(data, "countdown_export.ini"), "wb") as f:
            f.write(b"[export]\nTitle=changed\n")
        os.remove(os.path.join(data, "timer.ini"))
        r = self.run_cli("-datafolder", data, "--restore", archive)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Your previous settings were saved in: " + data + "/Tmp/before-restore-", r.stdout)
        self.assertEqual(settings(data), original)

        # While the program runs with that folder a restore is refused; a backup is fine.
        app = d.start("-datafolder", data)
        self.wait_log("system.txt", "Quorvant started", data=data + "/")
        with open(os.path.join(data, "countdown_export.ini"), "wb") as f:
            f.write(b"[export]\nTitle=while running\n")
        running = settings(data)
        r = self.run_cli("--restore", archive, "-datafolder", data)
        self.assertEqual(r.returncode, 3)
        self.assertIn(f'Quorvant is running with the data folder "{data}/"', r.stderr)
        self.assertEqual(settings(data), running)
        self.assertEqual(self.run_cli("--backup", os.path.join(d.root, "b2.zip"), "-datafolder", data)
                         .returncode, 0)
        self.assertEqual(d.stop(app), 0)

        # A hostile archive: refused with the reason, nothing changed.
        hostile = os.path.join(d.root, "hostile.zip")
        with zipfile.ZipFile(hostile, "w") as z:
            z.writestr("qv.ini", b"[options]\r\n")
            z.writestr("../escaped.ini", b"x")
        before = settings(data)
        r = self.run_cli("--restore", hostile, "-datafolder", data)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, 'The archive entry "../escaped.ini" is not a plain file name.\n'
                                   "Your settings are unchanged.\n")
        self.assertEqual(settings(data), before)
        self.assertFalse(os.path.exists(os.path.join(d.root, "escaped.ini")))

        r = self.run_cli("--restore")
        self.assertEqual(r.returncode, 2)
        self.assertIn("usage: quorvant --backup", r.stderr)
        self.assertEqual(self.errors(data), [])


class RestoreFromTheMenu(MaintenanceTest):
    def test_restore_from_the_tray_menu_ends_the_program_with_the_restored_files(self):
        d = self.desktop
        data = d.user_data
        fill(data, today() + 100)
        archive = os.path.join(d.home, "settings.zip")
        restored = {"qv.ini": b"[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nNewVer=%d\r\n"
                              b"Language=\r\n" % (today() + 100),
                    "timer.ini": b"[1]\r\nStartValue=0,75\r\n",
                    "countdown.ini": b"[1]\r\nTitle=Sommerferien\r\n"}
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            for name, data_ in restored.items():
                z.writestr(name, data_)
        app = d.start()
        self.wait_log("system.txt", "Quorvant started")
        self.wait_log("verbose", "CheckNewVersion: not due before day")
        icon = wait_for(self.tray_icon, 20, what="the tray icon")

        # Tray menu: the last entry is "Close", above it "Help"; in "Help" the
        # entry above the first (wrapping) is "About", above it "Maintenance";
        # there "Restore Settings" is the fourth.
        ours = lambda: d.x("xdotool", "search", "--onlyvisible", "--class", "quorvant").stdout.split()
        before = len(ours())
        d.x("xdotool", "mousemove", "--window", icon, "4", "4", "click", "3")
        wait_for(lambda: len(ours()) > before, 10, what="the tray menu")
        self.key("Up", "Up", "Right", "Up", "Up", "Right", "Down", "Down", "Down", "Return")
        dialog = wait_for(lambda: self.windows("^Open"), 20, what="the open dialog")
        d.x("xdotool", "windowactivate", "--sync", dialog[0])
        time.sleep(0.5)
        d.x("xdotool", "type", "--delay", "20", archive)
        self.key("Return")
        # The question, then the message; both answered with their default button.
        question = wait_for(lambda: self.windows("^Quorvant 3$"), 20, what="the question")
        d.x("xdotool", "windowactivate", "--sync", question[0])
        self.key("Return", settle=1.0)
        message = wait_for(lambda: self.windows("^Quorvant 3$"), 20, what="the message")
        d.x("xdotool", "windowactivate", "--sync", message[0])
        self.key("Return")

        self.assertEqual(app.wait(20), 0)
        now = settings(data)
        for name, content in restored.items():
            self.assertEqual(now.pop(name), content, name)
        # Files that the archive does not hold stay as they were.
        for name in FILES.keys() - restored.keys():
            self.assertEqual(now[name], FILES[name], name)
        backups = glob.glob(os.path.join(data, "Tmp", "before-restore-*.zip"))
        self.assertEqual(len(backups), 1)
        with zipfile.ZipFile(backups[0]) as z:
            self.assertEqual(z.read("timer.ini"), FILES["timer.ini"])
        self.assertIn("RestoreSettings: settings restored; Quorvant ends without saving",
                      read(self.log_file("system.txt")))
        self.assertEqual(self.errors(data), [])


class VersionCheckAtStart(MaintenanceTest):
    def setUp(self):
        super().setUp()
        self.nginx = Nginx()
        self.addCleanup(self.nginx.close)
        for key in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            self.desktop.env.pop(key, None)

    def start(self, kind, newver):
        fill(self.desktop.user_data, newver)
        return self.desktop.start(env={"QUORVANT_SITE": self.nginx.site(kind)})

    def test_no_request_before_the_newver_day(self):
        app = self.start("newer", today() + 1)
        self.wait_log("verbose",
                      "CheckNewVersion: not due before day %d" % (today() + 1))
        self.assertEqual(self.desktop.stop(app), 0)
        self.assertEqual(self.nginx.access_log(), "")
        self.assertEqual(self.errors(self.desktop.user_data), [])

    def test_a_newer_version_opens_the_window(self):
        app = self.start("newer", today())
        try:
            window = wait_for(lambda: self.windows("^Quorvant New version"), 60,
                              what="the version window")
        except AssertionError:
            raise AssertionError("no version window; windows: %s; log: %s; server: %s" % (
                self.desktop.x("wmctrl", "-l").stdout,
                [l for l in self.verbose(self.desktop.user_data).splitlines() if "Version" in l],
                self.nginx.access_log()))
        self.assertEqual(len(window), 1)
        requests = self.nginx.access_log().splitlines()
        self.assertEqual(len(requests), 1)
        self.assertIn('"GET /newer/welcome/newver2.php?wv=1&ver=qv-3.65 HTTP/1.1" 200', requests[0])
        shot = os.environ.get("QV_SCREENSHOT_DIR")
        if shot:
            self.desktop.x("import", "-window", "root", os.path.join(shot, "version-window.png"))
        self.assertEqual(self.desktop.stop(app), 0)
        self.assertEqual(self.errors(self.desktop.user_data), [])

    def test_a_server_that_never_answers_holds_up_neither_the_start_nor_the_program(self):
        # The check gives up after its time limit, and says so in the log.
        self.expected_errors = (r"Error in CheckNewVersion: no answer within",)
        d = self.desktop
        app = self.start("silent", today() - 3)
        day = time.strftime("%Y%m%d")
        # The request reaches the server that never answers ...
        wait_for(lambda: self.nginx.silent.held, 30, what="the request at the silent server")
        # ... while the program has started and serves its user: the tray
        # icon is there and a second start is handed over and answered.
        wait_for(self.tray_icon, 20, what="the tray icon")
        second = d.start()
        self.assertEqual(second.wait(15), 0)
        self.wait_log("notify.txt", "GetMessageAppRestore")
        # All that while the request was still waiting for its answer.
        self.assertIn("CheckNewVersion: http://127.0.0.1", self.verbose(d.user_data))
        self.assertNotIn("Error in CheckNewVersion", read(self.log_file("error.txt")))
        # The check gives up after its time limit and tries again in 30 days.
        self.wait_log("error.txt", "Error in CheckNewVersion: no answer within 20 s", timeout=60)
        wait_for(lambda: "NewVer=%d" % (today() + 30) in read(os.path.join(d.user_data, "qv.ini")), 10,
                 what="the next check in 30 days")
        self.assertEqual(d.stop(app), 0)
        self.assertEqual([e for e in self.errors(d.user_data) if "Error in CheckNewVersion" not in e], [])

    def test_closing_during_a_pending_check_is_not_held_up(self):
        d = self.desktop
        app = self.start("silent", today() - 3)
        wait_for(lambda: self.nginx.silent.held, 30, what="the request at the silent server")
        wait_for(self.tray_icon, 20, what="the tray icon")
        stopped = time.monotonic()
        self.assertEqual(d.stop(app), 0)
        self.assertLess(time.monotonic() - stopped, 10)


if __name__ == "__main__":
    unittest.main(verbosity=2)
