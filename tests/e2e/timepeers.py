"""Local time servers for the tests.

- chronyd serving NTP on a free high port of 127.0.0.1 and ::1, from a
  temporary configuration ("port", "local", "-x": it never touches the
  machine's clock), as an unprivileged process;
- xinetd's built-in Time-protocol service (RFC 868) on a free high port;
- a small server of ours for the replies no real server sends: a
  kiss-o'-death, a wrong originate time, a short packet, no answer at all
  (SNTP), and a Time-protocol answer cut short.

The two real servers may run under libfaketime with their clock shifted by a
known number of seconds.

As a program (for the C++ tests): `timepeers.py [--shift SECONDS] NAME...`
starts the servers named (chrony, xinetd, odd), prints one line
"NAME PORT" per server (the odd server prints one line per reply kind:
"kod", "origin", "short", "silent", "tshort"), then "ready", and runs until its
standard input closes or it is terminated."""

import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# `./dev test` unpacks the servers into the source tree's .peers folder (not
# installed as services of the machine); an installed copy serves as well.
_PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".peers")


def _server(path):
    unpacked = os.path.normpath(os.path.join(_PEERS, path.lstrip("/")))
    return unpacked if os.path.exists(unpacked) else path


CHRONYD = _server("/usr/sbin/chronyd")
XINETD = _server("/usr/sbin/xinetd")
NTP_EPOCH = 2208988800


def free_port(kind=socket.SOCK_STREAM):
    """A port that is free on 127.0.0.1 and ::1 for TCP and UDP just now."""
    for _ in range(50):
        with socket.socket(socket.AF_INET, kind) as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        try:
            for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
                for k in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                    with socket.socket(family, k) as t:
                        t.bind((host, port))
            return port
        except OSError:
            continue
    raise RuntimeError("no free port")


def sntp_query(port, host="127.0.0.1", timeout=0.5):
    """One SNTP request; the reply's offset in seconds, or None."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    with socket.socket(family, socket.SOCK_DGRAM) as s:
        s.settimeout(timeout)
        packet = bytearray(48)
        packet[0] = (4 << 3) | 3
        t1 = time.time()
        struct.pack_into("!II", packet, 40, int(t1) + NTP_EPOCH, int((t1 % 1) * 2**32))
        try:
            s.sendto(packet, (host, port))
            data, _ = s.recvfrom(512)
        except OSError:
            return None
        t4 = time.time()
    if len(data) < 48:
        return None

    def ts(offset):
        sec, frac = struct.unpack_from("!II", data, offset)
        return sec - NTP_EPOCH + frac / 2**32

    return ((ts(32) - t1) + (ts(40) - t4)) / 2


def time_query(port, host="127.0.0.1"):
    """The Time-protocol answer as Unix seconds, or None."""
    try:
        with socket.create_connection((host, port), 1) as s:
            data = b""
            while len(data) < 4:
                chunk = s.recv(4)
                if not chunk:
                    break
                data += chunk
    except OSError:
        return None
    return struct.unpack("!I", data)[0] - NTP_EPOCH if len(data) == 4 else None


class Peers:
    """Starts and stops the servers; use as a context manager."""

    def __init__(self, shift=0.0):
        self.shift = shift
        self.procs = []
        self.ports = {}
        self._stop = threading.Event()
        self._threads = []
        self._sockets = []

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="qv-timepeers-")
        os.chmod(self.root, 0o755)
        self.unprivileged = os.geteuid() == 0
        if self.unprivileged:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.root, nobody.pw_uid, nobody.pw_gid)
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self._stop.set()
        for s in self._sockets:
            try:
                s.close()
            except OSError:
                pass
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        self.procs = []
        for t in self._threads:
            t.join(2)
        shutil.rmtree(self.root, ignore_errors=True)

    def _write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o644)
        return path

    def _spawn(self, argv, log_name):
        """Runs a server as an unprivileged user, under libfaketime when shifted."""
        if self.shift:
            # Through env, so that only the server itself (after the change
            # of user) loads libfaketime: its shared memory is then the
            # server's own.
            argv = ["env", "LD_PRELOAD=" + FAKETIME_LIB, "FAKETIME=%+.3f" % self.shift,
                    "FAKETIME_DONT_FAKE_MONOTONIC=1", "FAKETIME_NO_CACHE=1"] + argv
        if self.unprivileged:
            argv = ["setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups", "--"] + argv
        env = dict(os.environ)
        env.pop("LD_PRELOAD", None)
        log = open(os.path.join(self.root, log_name), "w")
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                             stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        self.procs.append(p)
        return p

    def _log(self, name):
        try:
            with open(os.path.join(self.root, name)) as f:
                return f.read()
        except OSError:
            return ""

    def _wait(self, what, ready, proc, log_name, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if proc.poll() is not None:
                raise RuntimeError("%s ended: %s" % (what, self._log(log_name)))
            if ready():
                return
            time.sleep(0.05)
        raise RuntimeError("%s did not answer: %s" % (what, self._log(log_name)))

    def start_chrony(self):
        port = free_port(socket.SOCK_DGRAM)
        conf = self._write("chrony.conf", "\n".join([
            "port %d" % port,
            "bindaddress 127.0.0.1",
            "bindaddress ::1",
            "allow 127.0.0.1",
            "allow ::1",
            # Serves its own clock as a synchronised server of stratum 1.
            "local stratum 1",
            # No command socket, no files outside the temporary folder.
            "cmdport 0",
            "bindcmdaddress /",
            "pidfile %s" % os.path.join(self.root, "chronyd.pid"),
            "driftfile %s" % os.path.join(self.root, "chrony.drift"),
            ""]))
        # -x: never control the clock; -U: no root check; -d: foreground, log to stderr.
        p = self._spawn([CHRONYD, "-x", "-U", "-d", "-f", conf], "chronyd.log")
        self._wait("chronyd", lambda: sntp_query(port) is not None, p, "chronyd.log")
        self.ports["chrony"] = port
        return port

    def start_xinetd(self):
        port = free_port(socket.SOCK_STREAM)
        conf = self._write("xinetd.conf", """service time
{
  type = INTERNAL UNLISTED
  socket_type = stream
  protocol = tcp
  port = %d
  wait = no
  bind = 127.0.0.1
}
""" % port)
        p = self._spawn([XINETD, "-dontfork", "-f", conf,
                         "-filelog", os.path.join(self.root, "xinetd.log"),
                         "-pidfile", os.path.join(self.root, "xinetd.pid")], "xinetd.out")
        self._wait("xinetd", lambda: time_query(port) is not None, p, "xinetd.log")
        self.ports["xinetd"] = port
        return port

    def start_odd(self):
        """One UDP socket per reply kind, all answered by one thread."""
        kinds = ("kod", "origin", "short", "silent")
        socks = {}
        for kind in kinds:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", 0))
            s.settimeout(0.1)
            socks[kind] = s
            self._sockets.append(s)
            self.ports[kind] = s.getsockname()[1]

        def answer(kind, s):
            while not self._stop.is_set():
                try:
                    data, peer = s.recvfrom(512)
                except socket.timeout:
                    continue
                except OSError:
                    return
                if len(data) < 48 or kind == "silent":
                    continue
                now = time.time()
                sec, frac = int(now) + NTP_EPOCH, int((now % 1) * 2**32)
                reply = bytearray(48)
                reply[0] = (4 << 3) | 4
                reply[1] = 2
                reply[24:32] = data[40:48]
                struct.pack_into("!IIII", reply, 32, sec, frac, sec, frac)
                if kind == "kod":
                    reply[1] = 0
                    reply[12:16] = b"RATE"
                elif kind == "origin":
                    reply[31] ^= 0x55
                elif kind == "short":
                    reply = reply[:40]
                try:
                    s.sendto(bytes(reply), peer)
                except OSError:
                    return

        # A Time-protocol server that sends two of its four bytes and closes.
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        tcp.bind(("127.0.0.1", 0))
        tcp.listen(4)
        tcp.settimeout(0.1)
        self._sockets.append(tcp)
        self.ports["tshort"] = tcp.getsockname()[1]

        def cut_short():
            while not self._stop.is_set():
                try:
                    conn, _ = tcp.accept()
                except socket.timeout:
                    continue
                except OSError:
                    return
                with conn:
                    conn.sendall(struct.pack("!I", int(time.time()) + NTP_EPOCH)[:2])

        for kind, s in socks.items():
            t = threading.Thread(target=answer, args=(kind, s), daemon=True)
            t.start()
            self._threads.append(t)
        t = threading.Thread(target=cut_short, daemon=True)
        t.start()
        self._threads.append(t)
        return dict((k, self.ports[k]) for k in kinds + ("tshort",))


def main(argv):
    shift = 0.0
    names = []
    args = iter(argv)
    for a in args:
        if a == "--shift":
            shift = float(next(args))
        else:
            names.append(a)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with Peers(shift) as peers:
        try:
            for name in names:
                getattr(peers, "start_" + name)()
        except Exception as e:  # reported to the test, which skips or fails
            print("error %s" % e, flush=True)
            return 1
        for name, port in peers.ports.items():
            print("%s %d" % (name, port), flush=True)
        print("ready", flush=True)
        try:
            sys.stdin.read()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
