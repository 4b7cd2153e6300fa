"""The sound output for real: the program plays files through a private
PulseAudio server whose only output is a null sink, and the sink's monitor is
recorded and analysed (loudness and which tone is heard when).

Uses `quorvant --play-sound <file> [--then <file> --after <ms>]`, which plays
through the same sound service as the running program and needs no display."""

import array
import glob
import math
import os
import shutil
import signal
import subprocess
import tempfile
import unittest
import wave

from desktop import error_lines, wait_for

EXE = os.environ.get("QV_EXE", "")
SOURCE = os.environ.get("QV_SOURCE_DIR", "")
RATE = 8000          # recording rate (mono)
WINDOW = RATE // 20  # 50 ms analysis windows
LOUD = 1000          # RMS (of 32767) above which a window counts as sound


def write_tone(path, freq, seconds, rate=22050, amplitude=12000):
    samples = array.array("h", (int(amplitude * math.sin(2 * math.pi * freq * i / rate))
                                for i in range(int(seconds * rate))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def goertzel(block, freq):
    """Power of one frequency in a block of samples."""
    coeff = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for x in block:
        s1, s2 = x + coeff * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def rms(block):
    return math.sqrt(sum(x * x for x in block) / len(block)) if block else 0.0


class SoundServer:
    """A private PulseAudio daemon with one null sink "qvnull"."""

    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "pulse.sock")
        runtime = os.path.join(root, "run")
        os.makedirs(runtime, mode=0o700)
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "PULSE_RUNTIME_PATH": os.path.join(runtime, "pulse"),
            "PULSE_SERVER": "unix:" + self.socket,
        })
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(key, None)
        self.log = open(os.path.join(root, "pulseaudio.log"), "w")
        # -n: no default configuration; as root PulseAudio warns but runs.
        self.daemon = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr",
             "--load=module-null-sink sink_name=qvnull rate=44100 channels=2",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        def answers():
            if self.daemon.poll() is not None:
                raise RuntimeError("pulseaudio ended: " + self._log_text())
            return subprocess.run(["pactl", "info"], env=self.env,
                                  capture_output=True).returncode == 0
        wait_for(answers, 15, 0.1, what="pulseaudio to answer")

    def _log_text(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return f.read()[-2000:]

    def close(self):
        if self.daemon.poll() is None:
            self.daemon.terminate()
            try:
                self.daemon.wait(5)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
        self.log.close()

    def record(self, path):
        """Starts recording what the sink plays; returns the recorder."""
        out = open(path, "wb")
        rec = subprocess.Popen(
            ["parec", "--device=qvnull.monitor", f"--rate={RATE}", "--channels=1",
             "--format=s16le", "--latency-msec=20", "--raw"],
            env=self.env, stdout=out, stderr=subprocess.DEVNULL)
        out.close()
        # The null sink runs all the time, so the monitor delivers (silent) data at once.
        def recording():
            if rec.poll() is not None:
                raise RuntimeError("the recorder ended")
            return os.path.getsize(path) >= RATE // 5
        wait_for(recording, 10, what="the recorder to record")
        return rec

    @staticmethod
    def stop_recording(rec, path):
        # The end of the sound is still on its way through the sink: record
        # on until 0.4 s more have come in.
        more = os.path.getsize(path) + int(RATE * 2 * 0.4)
        wait_for(lambda: os.path.getsize(path) >= more, 10, what="the sound's tail to be recorded")
        rec.send_signal(signal.SIGINT)
        try:
            rec.wait(5)
        except subprocess.TimeoutExpired:
            rec.kill()
            rec.wait()
        samples = array.array("h")
        with open(path, "rb") as f:
            data = f.read()
        samples.frombytes(data[:len(data) // 2 * 2])
        return samples


def windows(samples):
    return [samples[i:i + WINDOW] for i in range(0, len(samples) - WINDOW + 1, WINDOW)]


class Sound(unittest.TestCase):
    def setUp(self):
        if not EXE or not os.path.exists(EXE):
            self.skipTest("QV_EXE is not set to the built executable")
        for tool in ("pulseaudio", "pactl", "parec"):
            self.assertIsNotNone(shutil.which(tool),
                                 f"{tool} is missing (packages pulseaudio, pulseaudio-utils)")
        self.root = tempfile.mkdtemp(prefix="qv-sound-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.server = SoundServer(self.root)
        self.addCleanup(self.server.close)

    def play(self, *args, env=None, timeout=60, expected_errors=()):
        run = subprocess.run([EXE, "--play-sound", *args], env=env or self.server.env,
                             capture_output=True, text=True, timeout=timeout)
        # Level-0 lines are printed as "ERROR: " lines: only expected ones may come.
        self.assertEqual(error_lines(run.stdout, expected_errors), [], run.stdout)
        return run

    def record_while(self, *args):
        path = os.path.join(self.root, "rec%d.raw" % len(os.listdir(self.root)))
        rec = self.server.record(path)
        run = self.play(*args)
        return run, SoundServer.stop_recording(rec, path)

    def test_a_second_sound_stops_the_first(self):
        low = os.path.join(self.root, "low.wav")
        high = os.path.join(self.root, "high.wav")
        write_tone(low, 440, 3.0)   # would run on to 3 s if not stopped
        write_tone(high, 880, 1.0)
        run, samples = self.record_while(low, "--then", high, "--after", "1000")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.count("Play Result: OK"), 2, run.stdout)
        self.assertIn("PlaySound: " + low, run.stdout)
        self.assertIn("first still playing: yes", run.stdout)

        kinds = []
        for block in windows(samples):
            if rms(block) < LOUD:
                kinds.append(".")
                continue
            p_low, p_high = goertzel(block, 440), goertzel(block, 880)
            kinds.append("L" if p_low > 20 * p_high else "H" if p_high > 20 * p_low else "M")
        trace = "".join(kinds)
        self.assertGreater(max(rms(b) for b in windows(samples)), 4 * LOUD, trace)
        first_high = trace.find("H")
        last_low = trace.rfind("L")
        self.assertGreaterEqual(first_high, 0, "the second sound was not heard: " + trace)
        # Once the second sound is heard the first one never is again, and
        # they do not sound together (one window may straddle the change).
        self.assertLess(last_low, first_high, trace)
        self.assertLessEqual(trace.count("M"), 2, trace)
        # The first sound was cut after about a second of its three.
        low_seconds = trace.count("L") * WINDOW / RATE
        high_seconds = trace.count("H") * WINDOW / RATE
        self.assertTrue(0.6 <= low_seconds <= 1.6, f"{low_seconds}s of 440 Hz: {trace}")
        self.assertTrue(0.7 <= high_seconds <= 1.3, f"{high_seconds}s of 880 Hz: {trace}")

    def test_the_shipped_sounds_play(self):
        sounds = sorted(glob.glob(os.path.join(SOURCE, "data", "Sound", "*")))
        names = [os.path.basename(s) for s in sounds]
        self.assertIn("Notify.wav", names)
        self.assertTrue(any(n.lower().endswith(".mp3") for n in names), names)
        for sound in sounds:
            with self.subTest(sound=os.path.basename(sound)):
                run, samples = self.record_while(sound)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn("Play Result: OK", run.stdout)
                loud = [b for b in windows(samples) if rms(b) >= LOUD]
                # Every shipped sound is clearly audible for a while.
                self.assertGreaterEqual(len(loud) * WINDOW / RATE, 0.3, sound)

    def test_what_cannot_be_played_is_reported_and_silent(self):
        not_audio = os.path.join(self.root, "text.wav")
        with open(not_audio, "w") as f:
            f.write("this is not a sound\n" * 50)
        missing = os.path.join(self.root, "missing.wav")
        run, samples = self.record_while(not_audio)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("Play Result: ", run.stdout)
        self.assertNotIn("Play Result: OK", run.stdout)
        self.assertLess(max((rms(b) for b in windows(samples)), default=0), LOUD)

        run = self.play(missing)
        self.assertEqual(run.returncode, 1)
        self.assertIn("File not found, sound ignored: " + missing, run.stdout)
        self.assertNotIn("Play Result", run.stdout)

    def test_without_a_sound_server_play_fails_with_the_reason(self):
        tone = os.path.join(self.root, "tone.wav")
        write_tone(tone, 440, 0.5)
        env = dict(self.server.env)
        env["PULSE_SERVER"] = "unix:" + os.path.join(self.root, "nobody-here.sock")
        # It gives up rather than waiting for a server: it ends within the deadline.
        run = self.play(tone, env=env, timeout=10)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        line = [l for l in run.stdout.splitlines() if l.startswith("Play Result: ")]
        self.assertEqual(len(line), 1, run.stdout)
        self.assertNotEqual(line[0], "Play Result: OK")


if __name__ == "__main__":
    unittest.main()
