"""The Debian package: built with CPack from the build folder, checked with
lintian (no error, no warning), its contents listed, then installed with apt
into a clean Debian 12 root made by debootstrap, where the installed program
starts and finds its languages. Where no clean root can be made (not root, no
debootstrap, no mirror), the package is unpacked into an empty folder instead
and the program started from there."""

import glob
import os
import shutil
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ.get("QV_BUILD_DIR", "")
MIRROR = os.environ.get("QV_DEBIAN_MIRROR", "http://deb.debian.org/debian")
APP_ID = "example.quorvant.Quorvant"

# Warnings kept on purpose, with the reason (none so far).
KEPT_LINTIAN_TAGS = {}


def run(argv, timeout=600, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kw)


def can_make_root():
    if os.geteuid() != 0 or not shutil.which("debootstrap"):
        return False
    probe = run(["curl", "-sSfI", "--max-time", "10", MIRROR + "/dists/bookworm/Release"], 30) \
        if shutil.which("curl") else None
    if probe is None:
        probe = run(["python3", "-c", "import urllib.request,sys;"
                     "urllib.request.urlopen(sys.argv[1], timeout=10)",
                     MIRROR + "/dists/bookworm/Release"], 30)
    return probe.returncode == 0


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BUILD or not os.path.isdir(BUILD):
            raise unittest.SkipTest("QV_BUILD_DIR is not set to the build folder")
        cls.root = tempfile.mkdtemp(prefix="qv-package-")
        result = run(["cpack", "-G", "DEB", "-B", cls.root], 600, cwd=BUILD)
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        debs = glob.glob(os.path.join(cls.root, "quorvant_*.deb"))
        if len(debs) != 1:
            raise AssertionError("expected one package, found %r" % debs)
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_lintian_finds_no_error_or_warning(self):
        result = run(["lintian", "--no-tag-display-limit", self.deb], 600)
        problems = [line for line in result.stdout.splitlines()
                    if line[:2] in ("E:", "W:") and line.split()[2] not in KEPT_LINTIAN_TAGS]
        self.assertEqual(problems, [], result.stdout + result.stderr)

    def test_contents_and_dependencies(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout
        for path in ("./usr/bin/quorvant", "./usr/share/quorvant/Lang/english.txt",
                     "./usr/share/quorvant/Sound/Notify.wav",
                     "./usr/share/quorvant/Skins/Plain Dark/text.bmp",
                     f"./usr/share/applications/{APP_ID}.desktop",
                     f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
                     "./usr/share/icons/hicolor/scalable/apps/quorvant.svg",
                     "./usr/share/icons/hicolor/256x256/apps/quorvant.png",
                     "./usr/share/man/man1/quorvant.1.gz",
                     "./usr/share/doc/quorvant/copyright"):
            self.assertIn(" " + path + "\n", listing + "\n", path)
        depends = run(["dpkg-deb", "--field", self.deb, "Depends"]).stdout
        # Computed from the shared libraries, not written by hand.
        for lib in ("libqt6widgets6", "libqt6dbus6", "libpulse0", "libsndfile1", "libx11-6"):
            self.assertIn(lib, depends)

    def start_installed(self, chroot_dir=None, prefix="/usr"):
        """Starts the installed program offscreen for a moment; returns its log text."""
        data = "/tmp/qv-data"
        script = (
            f"rm -rf {data} && mkdir -p {data} && "
            f"printf '[options]\\r\\nLogLevel=4\\r\\nLanguage=german.txt\\r\\n' > {data}/qv.ini && "
            "cd / && HOME=/tmp XDG_RUNTIME_DIR=/tmp QT_QPA_PLATFORM=offscreen "
            f"timeout -s TERM 8 {prefix}/bin/quorvant -datafolder {data}; "
            f"cat {data}/Log/*.txt")
        argv = ["sh", "-c", script]
        if chroot_dir:
            argv = ["chroot", chroot_dir] + argv
        return run(argv, 120).stdout

    def test_installs_on_a_clean_debian_and_starts(self):
        if can_make_root():
            target = os.path.join(self.root, "debian")
            result = run(["debootstrap", "--variant=minbase", "bookworm", target, MIRROR], 1500)
            self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
            shutil.copy(self.deb, os.path.join(target, "tmp"))
            shutil.copy("/etc/resolv.conf", os.path.join(target, "etc/resolv.conf"))
            proc = os.path.join(target, "proc")
            subprocess.run(["mount", "-t", "proc", "proc", proc], check=True)
            try:
                name = os.path.basename(self.deb)
                result = run(["chroot", target, "sh", "-c",
                              "apt-get update -qq && DEBIAN_FRONTEND=noninteractive "
                              f"apt-get install -y -qq --no-install-recommends /tmp/{name}"], 1200)
                self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
                log = self.start_installed(chroot_dir=target)
            finally:
                subprocess.run(["umount", "-l", proc])
        else:
            # No clean system to install into: unpack and start with this machine's libraries.
            target = os.path.join(self.root, "unpacked")
            subprocess.run(["dpkg-deb", "-x", self.deb, target], check=True)
            log = self.start_installed(prefix=os.path.join(target, "usr"))
        self.assertIn("Quorvant started", log)
        self.assertIn("Loading language german.txt", log)
        self.assertIn("Language loaded.", log)
        self.assertIn("Quorvant closed", log)


if __name__ == "__main__":
    unittest.main()
