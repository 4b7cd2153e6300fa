"""A local nginx for the version check: its own configuration in a temporary
folder, a free loopback port, run as an unprivileged user (nobody when the
test runs as root). Each answer of the version path lives under its own
prefix, so a site address picks it: <site>/<kind>/welcome/newver2.php.
"silent" hands the request on to a socket that accepts and never answers."""

import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import threading

from desktop import wait_for

ANSWERS = {
    "newer": 'return 200 "3.70:a new version\\n";',
    "equal": 'return 200 "3.65:";',
    "error": "return 503;",
}


class SilentServer:
    """Accepts connections and keeps them open without a word."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)

    def close(self):
        self.sock.close()
        for c in self.held:
            c.close()


# `./dev test` unpacks nginx into the source tree's .peers folder (not installed
# as a service of the machine); an installed copy serves as well.
_UNPACKED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".peers",
                         "usr", "sbin", "nginx")
NGINX = os.path.normpath(_UNPACKED) if os.path.exists(_UNPACKED) else "/usr/sbin/nginx"


class Nginx:
    def __init__(self):
        self.silent = SilentServer()
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        self.port = probe.getsockname()[1]
        probe.close()
        self.root = tempfile.mkdtemp(prefix="qv-nginx-")
        r = self.root + "/"
        locations = "".join(
            f"    location = /{kind}/welcome/newver2.php {{ {answer} }}\n"
            for kind, answer in ANSWERS.items())
        conf = (
            "worker_processes 1;\ndaemon off;\nmaster_process off;\n"
            f"pid {r}nginx.pid;\nerror_log {r}error.log info;\n"
            "events { worker_connections 32; }\n"
            "http {\n"
            f"  access_log {r}access.log;\n"
            f"  client_body_temp_path {r}body;\n  proxy_temp_path {r}proxy;\n"
            f"  fastcgi_temp_path {r}fastcgi;\n  uwsgi_temp_path {r}uwsgi;\n  scgi_temp_path {r}scgi;\n"
            "  default_type text/plain;\n"
            "  server {\n"
            f"    listen 127.0.0.1:{self.port};\n"
            + locations +
            "    location = /silent/welcome/newver2.php {\n"
            f"      proxy_pass http://127.0.0.1:{self.silent.port};\n"
            "      proxy_read_timeout 300s;\n"
            "    }\n"
            "  }\n"
            "}\n")
        with open(r + "nginx.conf", "w") as f:
            f.write(conf)
        argv = [NGINX, "-p", r, "-c", r + "nginx.conf", "-e", r + "error.log"]
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.root, nobody.pw_uid, nobody.pw_gid)
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] + argv
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(self._accepts, 10, what="nginx")

    def _accepts(self):
        if self.proc.poll() is not None:
            raise AssertionError("nginx ended: " + self.error_log())
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
            return True
        except OSError:
            return False

    def site(self, kind):
        return f"http://127.0.0.1:{self.port}/{kind}"

    def access_log(self):
        try:
            with open(os.path.join(self.root, "access.log")) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def error_log(self):
        try:
            with open(os.path.join(self.root, "error.log")) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        self.silent.close()
        shutil.rmtree(self.root, ignore_errors=True)
