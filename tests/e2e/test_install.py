"""The installed program: `cmake --install` into a temporary root (DESTDIR),
then the installed executable is started from another folder under Xvfb. It
must find its read-only material in <prefix>/share/quorvant/ (languages,
sounds, help, presets) and not beside itself: a reminder written with a sound
from the program folder ("..\\Sound\\...", as stored on Windows) fires, and its
sound is heard on a private sound server."""

import array
import datetime
import os
import subprocess
import tempfile
import unittest

from desktop import DesktopTest, read, wait_for
from test_sound import LOUD, SoundServer, rms, windows

BUILD = os.environ.get("QV_BUILD_DIR", "")
START = datetime.datetime(2024, 5, 10, 14, 29, 55)
DUE = START + datetime.timedelta(seconds=6)
MESSAGE = "Installed reminder"


def tdatetime(moment):
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


class InstalledProgram(DesktopTest):
    def setUp(self):
        if not BUILD or not os.path.isdir(BUILD):
            self.skipTest("QV_BUILD_DIR is not set to the build folder")
        super().setUp()
        self.dest = tempfile.mkdtemp(prefix="qv-install-", dir=self.desktop.root)
        result = subprocess.run(
            ["cmake", "--install", BUILD, "--prefix", "/usr"],
            env=dict(os.environ, DESTDIR=self.dest), capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.exe = os.path.join(self.dest, "usr/bin/quorvant")
        self.share = os.path.join(self.dest, "usr/share/quorvant")

    def test_layout(self):
        for path in ("usr/bin/quorvant", "usr/share/quorvant/Lang/english.txt",
                     "usr/share/quorvant/Sound/Notify.wav", "usr/share/quorvant/Help/index.html",
                     "usr/share/quorvant/Skins/LCD Green/numbers.bmp",
                     "usr/share/quorvant/holiday_cfg.ini", "usr/share/quorvant/qv.ini",
                     "usr/share/applications/example.quorvant.Quorvant.desktop",
                     "usr/share/metainfo/example.quorvant.Quorvant.metainfo.xml",
                     "usr/share/icons/hicolor/scalable/apps/quorvant.svg",
                     "usr/share/icons/hicolor/48x48/apps/quorvant.png",
                     "usr/share/man/man1/quorvant.1.gz", "usr/share/doc/quorvant/copyright"):
            self.assertTrue(os.path.isfile(os.path.join(self.dest, path)), path)
        # Nothing of the material lies beside the executable.
        self.assertEqual(os.listdir(os.path.join(self.dest, "usr/bin")), ["quorvant"])
        for tool, name in (("desktop-file-validate", "applications/example.quorvant.Quorvant.desktop"),
                           ("appstreamcli", "metainfo/example.quorvant.Quorvant.metainfo.xml")):
            argv = [tool, os.path.join(self.dest, "usr/share", name)]
            if tool == "appstreamcli":
                argv[1:1] = ["validate", "--no-net", "--explain"]
            result = subprocess.run(argv, capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_installed_program_finds_its_material(self):
        d = self.desktop
        data = d.user_data
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\nLanguage=german.txt\r\n")
        with open(os.path.join(data, "reminder.ini"), "w", newline="") as f:
            f.write(
                "[1]\r\nOrderID=0\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\n"
                "ReminderCountDownActive=0\r\nReminderSingleID=1\r\n"
                "PlaySoundActive=1\r\nSoundFile=..\\Sound\\Notify.wav\r\n"
                "[r_1]\r\nParentObjectID=1\r\nObjectActive=1\r\nReminderType=1\r\n"
                "RunDateTime=%.10f\r\n" % (MESSAGE, tdatetime(DUE)))

        sound = SoundServer(tempfile.mkdtemp(prefix="pulse-", dir=d.root))
        self.addCleanup(sound.close)
        recording = os.path.join(d.root, "installed.raw")
        rec = sound.record(recording)

        here = os.getcwd()
        os.chdir(d.root)  # started from somewhere else than its own folder
        try:
            d.start(exe=self.exe, faketime="@" + START.strftime("%Y-%m-%d %H:%M:%S"),
                    env={"PULSE_SERVER": sound.env["PULSE_SERVER"]})
        finally:
            os.chdir(here)

        verbose = lambda: self.log("fullverbose")
        self.wait_log("system", "Quorvant started")
        wait_for(lambda: "Language loaded." in verbose(), 20, what="the German language file loaded")
        wait_for(lambda: d.x("xdotool", "search", "--onlyvisible", "--name",
                             "^%s$" % MESSAGE).stdout.split(), 40,
                 what="the reminder's message window")
        wait_for(lambda: "Play Result:" in verbose(), 20, what="the sound started")
        self.assertNotIn("File not found, sound ignored", verbose())

        def heard():
            with open(recording, "rb") as f:
                raw = f.read()
            samples = array.array("h")
            samples.frombytes(raw[:len(raw) // 2 * 2])
            return any(rms(w) > LOUD for w in windows(samples))
        wait_for(heard, 20, what="the installed sound on the sound server")
        rec.terminate()
        rec.wait(5)

if __name__ == "__main__":
    unittest.main()
