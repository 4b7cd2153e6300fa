"""A reminder that fell due while the program was not running is caught up at
start, with everything it carries: its message window and its sound, heard on
a null sink of a private sound server. The desktop's parts (sound output,
monitors) are in place before the lists load and tick for the first time."""

import array
import datetime
import os
import unittest

import test_sound
from desktop import DesktopTest, wait_for

START = datetime.datetime(2024, 5, 10, 14, 30, 0)
MISSED = START - datetime.timedelta(hours=2)
MESSAGE = "Missed e2e"


def tdatetime(moment):
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


class MissedAtStart(DesktopTest):
    def test_a_missed_reminder_shows_its_message_and_plays_its_sound_at_start(self):
        d = self.desktop
        server = test_sound.SoundServer(os.path.join(d.root, "sound"))
        self.addCleanup(server.close)
        tone = os.path.join(d.root, "tone.wav")
        test_sound.write_tone(tone, 660, 1.5)
        os.makedirs(d.user_data, exist_ok=True)
        with open(os.path.join(d.user_data, "qv.ini"), "w", newline="") as f:
            f.write("[options]\r\nLogLevel=4\r\nShowQuickTask=0\r\n")
        with open(os.path.join(d.user_data, "reminder.ini"), "w", newline="") as f:
            f.write("[1]\r\nOrderID=0\r\nReminderMessage=%s\r\nReminderMessageActive=1\r\n"
                    "ReminderCountDownActive=0\r\nReminderSingleID=1\r\n"
                    "PlaySoundActive=1\r\nSoundFile=%s\r\n"
                    "[r_1]\r\nParentObjectID=1\r\nObjectActive=1\r\nReminderType=1\r\n"
                    "RunDateTime=%.10f\r\n" % (MESSAGE, tone, tdatetime(MISSED)))

        path = os.path.join(d.root, "rec.raw")
        rec = server.record(path)
        env = {k: server.env[k] for k in ("PULSE_SERVER", "PULSE_RUNTIME_PATH")}
        d.start(faketime="@" + START.strftime("%Y-%m-%d %H:%M:%S"), env=env)
        wait_for(lambda: d.x("xdotool", "search", "--onlyvisible", "--name",
                             "^%s$" % MESSAGE).stdout.split(), 30,
                 what="the caught-up reminder's message window")
        self.wait_log("verbose", "Play Result: ", timeout=20)
        self.assertIn("Play Result: OK", self.log("verbose"))

        # The tone is heard on the sink (recorded from before the start).
        def loud_seconds():
            samples = array.array("h")
            with open(path, "rb") as f:
                data = f.read()
            samples.frombytes(data[:len(data) // 2 * 2])
            loud = [b for b in test_sound.windows(samples)
                    if test_sound.rms(b) >= test_sound.LOUD
                    and test_sound.goertzel(b, 660) > 10 * test_sound.goertzel(b, 440)]
            return len(loud) * test_sound.WINDOW / test_sound.RATE >= 0.5
        wait_for(loud_seconds, 30, 0.2, what="the caught-up reminder's sound on the sink")
        test_sound.SoundServer.stop_recording(rec, path)
        # The monitor table was read before the lists' first tick ran the reminder.
        log = self.log("verbose")
        self.assertIn("InitMonitor: ", log)
        self.assertLess(log.index("InitMonitor: "), log.index("PlaySound: " + tone), log)
        # Only one run: the catch-up is not repeated on later ticks.
        self.assertEqual(self.log("verbose").count("PlaySound: " + tone), 1)


if __name__ == "__main__":
    unittest.main()
