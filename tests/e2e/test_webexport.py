"""Countdown web export, end to end: the exported GIF files decoded by Pillow
and compared with the skin's own cells put together here; the exported page
in headless Chromium, served by a local nginx at its absolute address and
opened as a file, its digits read from the page and its picture compared
with the desktop window's painting of the same instant; the count through
zero on virtual time with two countdowns side by side; hostile texts; and
the edge cases of names, sound addresses, overwriting, the overflow mark,
the default name and the address check.

The exports and the desktop paintings come from tests/webexportprobe, which
drives the program's own window and painter (the export dialog's way) or the
window-free entry point."""

import datetime
import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import zoneinfo

from PIL import Image, ImageChops

from chromium import Chromium
from desktop import wait_for
from maint_nginx import NGINX

SOURCE = os.environ.get("QV_SOURCE_DIR") or os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("QV_BUILD_DIR") or os.path.join(SOURCE, "build")
PROBE = os.environ.get("QV_WEBEXPORT_PROBE") or os.path.join(BUILD, "tests", "qv_webexport_probe")
SKINS = os.path.join(SOURCE, "data", "Skins")
TZ = "Europe/Berlin"
ZONE = zoneinfo.ZoneInfo(TZ)

TITLE_LINE = '<group_type="caption">'
DHMS = ('<group_type="data"><type="D"><type="space"><type="H"><type="time_separator">'
        '<type="Min"><type="time_separator"><type="S">')
# The digit positions of DHMS (line 2 with a title and captions on top).
DHMS_FIELDS = [("d", 2), ("h", 2), ("min", 2), ("s", 2)]
HOSTILE = 'Quote " apostrophe \' back\\slash </script> <img id="injected" src="x" onerror="window.pwned=1">\nsecond line'


def local(dt):
    """A local wall-clock time as the probe takes it."""
    return dt.strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3]


def epoch(dt):
    return dt.replace(tzinfo=ZONE).timestamp()


def probe(job, work, expect_errors=False, as_user=None):
    """Runs the probe (as another user when asked: the caller makes the job's
    paths reachable)."""
    job = dict(job)
    job.setdefault("programFolder", os.path.join(SOURCE, "data"))
    fd, path = tempfile.mkstemp(suffix=".json", dir=work)
    with os.fdopen(fd, "w") as f:
        json.dump(job, f)
    os.chmod(path, 0o644)
    argv = [PROBE, path]
    env = dict(os.environ, TZ=TZ, QT_QPA_PLATFORM="offscreen")
    if as_user:
        argv = ["setpriv", f"--reuid={as_user}", "--regid=nogroup", "--clear-groups", "--"] + argv
        env["HOME"] = env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=work)
        os.chmod(env["HOME"], 0o777)
    out = subprocess.run(argv, capture_output=True, text=True, timeout=60, env=env)
    assert out.returncode == 0, out.stderr
    answer = json.loads(out.stdout)
    if not expect_errors:
        assert answer["log0"] == [], answer["log0"]
        if "export" in job:
            assert answer["ok"], answer["error"]
    return answer


# --- the skin's own cells, put together here -----------------------------------------

LETTERS = [
    list("abcdefghijklmnopqrstuvwxyz\"@-  "),
    list("0123456789|.:()-'!_+\\/[]^&%,=$#"),
    ["\0", "\0", "\0", "?", "*"] + ["\0"] * 26,
]


class Skin:
    """Cells of a skin's two bitmaps at a digit width: natural, stretched
    (whole images, nearest pixel) or Lanczos3 cell by cell, as the program
    zooms them."""

    def __init__(self, name, width):
        folder = os.path.join(SKINS, name) if name else os.path.join(SOURCE, "floating", "ui", "resources")
        self.numbers = Image.open(os.path.join(folder, "numbers.bmp")).convert("RGB")
        self.text = Image.open(os.path.join(folder, "text.bmp")).convert("RGB").crop((0, 0, 155, 18))
        self.number_bg = self.numbers.getpixel((90, 0))
        text_bg = self.text.getpixel((150, 0))
        # Row 2, cells 10 to 30: the punctuation of row 1 on the number background.
        punct = self.text.crop((50, 6, 155, 12))
        punct.putdata([self.number_bg if p == text_bg else p for p in punct.getdata()])
        self.text.paste(punct, (50, 12))
        self.W = width
        self.H = round(width / 9 * 13) if width != 9 else 13
        self.LW = round(width / 9 * 5) if width != 9 else 5
        self.LH = round(self.LW / 5 * 6) if width != 9 else 6
        self.g = max(width // 9, 1)
        self.lanczos = width != 9 and width / 9 < 3.1
        if width == 9:
            self.numbers_z, self.text_z = self.numbers, self.text
        elif not self.lanczos:
            self.numbers_z = self.numbers.resize((11 * self.W, self.H), Image.NEAREST)
            self.text_z = self.text.resize((31 * self.LW, 3 * self.LH), Image.NEAREST)

    def digit(self, d):
        if self.W == 9 or not self.lanczos:
            return self.numbers_z.crop((d * self.W, 0, (d + 1) * self.W, self.H))
        return self.numbers.crop((9 * d, 0, 9 * d + 9, 13)).resize((self.W, self.H), Image.LANCZOS)

    def letter(self, c, number_bg=False):
        row, cell = 2, 5
        for r, chars in enumerate(LETTERS):
            if c.lower() in chars:
                row, cell = r, chars.index(c.lower())
                break
        if number_bg and row == 1 and cell >= 10:
            row = 2
        if self.W == 9 or not self.lanczos:
            return self.text_z.crop((cell * self.LW, row * self.LH, (cell + 1) * self.LW, (row + 1) * self.LH))
        return self.text.crop((5 * cell, 6 * row, 5 * cell + 5, 6 * row + 6)).resize((self.LW, self.LH),
                                                                                   Image.LANCZOS)

    def tiles(self, cell, tile_w, tile_h, w, h):
        tile = cell.crop((0, 0, tile_w, tile_h))
        out = Image.new("RGB", (w, h))
        for y in range(0, h, tile_h):
            for x in range(0, w, tile_w):
                out.paste(tile, (x, y))
        return out

    def number_background(self, w, h):
        # The blank cell less one zoomed pixel at the right and the bottom, tiled.
        return self.tiles(self.digit(10), self.W - round(self.W / 9), self.H - round(self.H / 13), w, h)

    def letter_background(self, w, h):
        # Cell 30 of row 0 less one pixel at the right and the bottom, tiled.
        if self.W == 9 or not self.lanczos:
            cell = self.text_z.crop((30 * self.LW, 0, 31 * self.LW, self.LH))
        else:
            cell = self.text.crop((150, 0, 155, 6)).resize((self.LW, self.LH), Image.LANCZOS)
        return self.tiles(cell, self.LW - 1, self.LH - 1, w, h)


def max_diff(a, b):
    assert a.size == b.size, (a.size, b.size)
    return max(hi for lo, hi in ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getextrema())


def mean_diff(a, b):
    d = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    values = list(d.getdata())
    return sum(sum(v) for v in values) / (3 * len(values))


def gif(folder, name):
    im = Image.open(os.path.join(folder, name))
    assert im.format == "GIF", name
    return im.convert("RGB")


def test_gif_files_show_the_skins_cells(work):
    """Every image of the file table, decoded by Pillow, against the skin's
    cells: exact at the natural size and at 4x (whole images stretched),
    within the rounding of the Lanczos filter at 2x."""
    cases = [("Nixie Amber", 1.0, 0, 0), ("LCD Green", 1.0, 0, 0), ("Plain Light", 4.0, 0, 0),
             ("Small Caps", 2.0, 4, 0.5)]
    for skin_name, zoom, tolerance, mean_tolerance in cases:
        title = "Go 2030"
        answer = probe({"skin": skin_name, "groups": [TITLE_LINE, DHMS], "title": title, "zoom": zoom,
                        "timeSeparator": ":", "borderColor": 0x3366CC, "window": skin_name != "LCD Green",
                        "export": {"target": "2030-01-01T00:00:00", "folder": os.path.join(work, "gif"),
                                   "name": skin_name}}, work)
        folder = answer["folder"]
        w, h = answer["size"]
        skin = Skin(skin_name, int(9 * zoom))
        W, H, LW, LH, g = skin.W, skin.H, skin.LW, skin.LH, skin.g

        def check(name, expected):
            got = gif(folder, name)
            assert got.size == expected.size, (skin_name, name, got.size, expected.size)
            assert max_diff(got, expected) <= tolerance, (skin_name, name, max_diff(got, expected))
            assert mean_diff(got, expected) <= mean_tolerance, (skin_name, name, mean_diff(got, expected))

        for d in range(10):
            check(f"{d}.gif", skin.digit(d))
        check("empty.gif", skin.digit(10))
        check("bg.gif", skin.number_background(w, h))
        check("t_58.gif", skin.letter(":", number_bg=True))
        # The overflow mark on a blank cell, as the window paints it.
        overflow = skin.digit(10).copy()
        overflow.paste(skin.letter("|", number_bg=True), (2 * g, H - LH - 2 * g))
        check("3dots.gif", overflow)
        # The title line: letters at (g, g) on letter background tiles.
        line_h = LH + 2 * g
        p0 = skin.letter_background(w, line_h)
        for i, c in enumerate(title):
            p0.paste(skin.letter(c), (g + i * LW, g))
        check("p0.gif", p0)
        border = gif(folder, "border.gif")
        assert border.size == (w + 2, h + 2)
        assert border.getcolors() == [((w + 2) * (h + 2), (0xCC, 0x66, 0x33))]


# --- the page in a browser -----------------------------------------------------------

class Site:
    """nginx serving a folder at a free loopback port, run unprivileged."""

    def __init__(self, root):
        self.root = root
        probe_socket = socket.socket()
        probe_socket.bind(("127.0.0.1", 0))
        self.port = probe_socket.getsockname()[1]
        probe_socket.close()
        self.conf_dir = tempfile.mkdtemp(prefix="qv-site-")
        r = self.conf_dir + "/"
        conf = (
            "worker_processes 1;\ndaemon off;\nmaster_process off;\n"
            f"pid {r}nginx.pid;\nerror_log {r}error.log info;\n"
            "events { worker_connections 32; }\n"
            "http {\n"
            f"  access_log {r}access.log;\n"
            f"  client_body_temp_path {r}body;\n  proxy_temp_path {r}proxy;\n"
            f"  fastcgi_temp_path {r}fastcgi;\n  uwsgi_temp_path {r}uwsgi;\n  scgi_temp_path {r}scgi;\n"
            "  types { text/html html; application/javascript js; image/gif gif; audio/wav wav; }\n"
            "  server {\n"
            f"    listen 127.0.0.1:{self.port};\n"
            f"    root {root};\n"
            "  }\n"
            "}\n")
        with open(r + "nginx.conf", "w") as f:
            f.write(conf)
        argv = [NGINX, "-p", r, "-c", r + "nginx.conf", "-e", r + "error.log"]
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.conf_dir, nobody.pw_uid, nobody.pw_gid)
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] + argv
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(self._accepts, 10, what="nginx")

    def _accepts(self):
        if self.proc.poll() is not None:
            raise AssertionError("nginx ended: " + open(os.path.join(self.conf_dir, "error.log")).read())
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
            return True
        except OSError:
            return False

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def access_log(self):
        with open(os.path.join(self.conf_dir, "access.log")) as f:
            return f.read()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)
        shutil.rmtree(self.conf_dir, ignore_errors=True)


def readable(folder):
    """Lets the unprivileged nginx read the site."""
    for base, dirs, files in os.walk(folder):
        os.chmod(base, 0o755)
        for f in files:
            os.chmod(os.path.join(base, f), 0o644)
    path = folder
    while path != "/":
        os.chmod(path, os.stat(path).st_mode | 0o005)
        path = os.path.dirname(path)


SHOWN = """(function (prefix, line, fields) {
  var out = [];
  fields.forEach(function (f) {
    var s = "";
    for (var o = f[1]; o >= 1; o--) {
      var shown = " ";
      for (var d = 0; d <= 9; d++) {
        var im = document.getElementById(prefix + "n" + line + "_" + f[0] + o + "_" + d);
        if (!im) throw new Error("no digit image " + prefix + "n" + line + "_" + f[0] + o + "_" + d);
        if (im.style.display != "none") shown = shown == " " ? String(d) : "several";
      }
      s += shown;
    }
    out.push(s);
  });
  return out;
})"""


def shown(browser, prefix, line, fields):
    """The digits the page shows per field (a blank for a position without one)."""
    return browser.evaluate(f"{SHOWN}({json.dumps(prefix)}, {line}, {json.dumps(fields)})")


def dhms(seconds):
    d, rest = divmod(int(seconds), 86400)
    h, rest = divmod(rest, 3600)
    m, s = divmod(rest, 60)
    return [f"{d:02d}", f"{h:02d}", f"{m:02d}", f"{s:02d}"]


def panel_shot(browser, prefix):
    x, y, w, h = browser.evaluate(
        f"(function(){{var r=document.getElementById({json.dumps(prefix + 'panel')}).getBoundingClientRect();"
        "return [r.x, r.y, r.width, r.height];})()")
    return browser.screenshot(x, y, w, h)


def test_page_counts_like_the_desktop_window(work):
    """Served at its absolute address and opened as a file, with a skin or in
    font mode, the page shows the remaining time, and its picture is the
    desktop window's."""
    site_root = os.path.join(work, "site")
    os.makedirs(site_root)
    site = Site(site_root)
    browser = Chromium(tz=TZ)
    try:
        target = datetime.datetime(2030, 1, 12, 18, 30, 0)
        read_at = datetime.datetime(2030, 1, 9, 14, 7, 41, 500000)  # 3 d 04:22:19 to go
        for kind, look, zoom in [("absolute", {"skin": "Plain Dark"}, 1.0), ("file", {"skin": "Nixie Amber"}, 4.0),
                                 ("fonts", {"font": "DejaVu Sans"}, 2.0)]:
            png = os.path.join(work, f"desktop-{kind}.png")
            job = {**look, "groups": [TITLE_LINE, DHMS], "title": "Launch", "zoom": zoom,
                    "timeSeparator": ":", "borderColor": 0x00FF00,
                    "export": {"target": local(target), "name": "Launch " + kind, "prefix": "q_",
                               "message": "Lift-off"},
                    "paint": [{"now": local(read_at), "png": png}]}
            if kind == "absolute":
                job["export"].update(folder=os.path.join(site_root, "countdowns"), absolute=True,
                                      url=site.url(f"countdowns/launch%20{kind}"))
            else:
                job["export"].update(folder=os.path.join(work, "files"))
            answer = probe(job, work)
            page = answer["page"]
            assert os.path.basename(page) == f"launch {kind}.html"
            if kind == "absolute":
                readable(site_root)
                url = site.url(f"countdowns/launch%20{kind}.html")
            else:
                url = "file://" + page.replace(" ", "%20")
            # The page's clock starts 1.2 s before the reading; loading takes no
            # virtual time, the first update runs at once, the next just after
            # the whole second.
            browser.open(url, epoch(read_at) - 1.2, load_ms=1200)
            now = browser.evaluate("Date.now()") / 1000
            assert abs(now - epoch(read_at)) < 0.01, (now, epoch(read_at))
            expected = dhms(epoch(target) - int(now))
            assert expected == ["03", "04", "22", "19"]
            assert shown(browser, "q_", 2, DHMS_FIELDS) == expected, kind
            # The desktop painted the same texts, and the same picture.
            assert answer["paint"][0]["texts"][2] == "03 04:22:19"
            desktop = Image.open(png).convert("RGB")
            shot = panel_shot(browser, "q_")
            assert shot.size == desktop.size, (kind, shot.size, desktop.size)
            assert ImageChops.difference(shot, desktop).getbbox() is None, kind
            if kind == "absolute":
                text = browser.evaluate("document.body.innerText")
                assert "absolute URL" in text and site.url("countdowns/launch%20absolute/") in text
                log = site.access_log()
                assert "GET /countdowns/launch%20absolute/launch%20absolute.js" in log
                assert "GET /countdowns/launch%20absolute/bg.gif" in log
            # A second later the page shows the next second.
            browser.advance(1000)
            assert shown(browser, "q_", 2, DHMS_FIELDS) == dhms(epoch(target) - int(now) - 1), kind
    finally:
        browser.close()
        site.close()


def test_zero_side_by_side_message_once(work):
    """Two countdowns on one page (standards mode), a few seconds before their
    targets: one holds at zero, the other counts up; each shows its message
    once, with the texts as they are and nothing of them taken as markup."""
    site_root = os.path.join(work, "site")
    os.makedirs(site_root)
    sound = os.path.join(work, "Bell Sound.wav")
    shutil.copy(os.path.join(SOURCE, "data", "Sound", "Notify.wav"), sound)
    start = datetime.datetime(2030, 1, 1, 11, 59, 56, 500000)
    target_a = datetime.datetime(2030, 1, 1, 12, 0, 0)
    target_b = datetime.datetime(2030, 1, 1, 12, 0, 2)
    common = {"groups": [TITLE_LINE, DHMS], "timeSeparator": ":"}
    probe(dict(common, skin="Plain Light", title=HOSTILE,
               export={"target": local(target_a), "folder": site_root, "name": "a", "prefix": "a_",
                       "stopOnZero": True, "message": HOSTILE, "sound": sound}), work)
    probe(dict(common, skin="Plain Dark", title="B", window=False,
               export={"target": local(target_b), "folder": site_root, "name": "b", "prefix": "b_",
                       "stopOnZero": False, "message": "Second\tcountdown"}), work)
    with open(os.path.join(site_root, "both.html"), "w") as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Both</title></head><body>\n'
                '<script src="a/a.js"></script>\n<p>between</p>\n<script src="b/b.js"></script>\n'
                '</body></html>\n')
    readable(site_root)
    site = Site(site_root)
    browser = Chromium(tz=TZ)
    try:
        browser.open(site.url("both.html"), epoch(start) - 1.0, load_ms=1000)
        assert shown(browser, "a_", 2, DHMS_FIELDS) == ["00", "00", "00", "04"]
        assert shown(browser, "b_", 2, DHMS_FIELDS) == ["00", "00", "00", "06"]
        messages = "Array.from(document.querySelectorAll('.QuorvantMessage td')).filter((c, i) => i % 2 == 0)" \
                   ".map(c => c.textContent)"
        assert browser.evaluate(messages) == []
        # Through a's zero: it holds, b still counts down.
        browser.advance(5000)
        assert shown(browser, "a_", 2, DHMS_FIELDS) == ["00", "00", "00", "00"]
        assert shown(browser, "b_", 2, DHMS_FIELDS) == ["00", "00", "00", "01"]
        assert browser.evaluate(messages) == [HOSTILE]
        # Through b's zero: b counts up; every message came exactly once.
        browser.advance(6000)
        assert shown(browser, "a_", 2, DHMS_FIELDS) == ["00", "00", "00", "00"]
        assert shown(browser, "b_", 2, DHMS_FIELDS) == ["00", "00", "00", "05"]
        assert browser.evaluate(messages) == [HOSTILE, "Second\tcountdown"]
        # Nothing of the texts became markup or code.
        assert browser.evaluate("document.querySelectorAll('#injected').length") == 0
        assert browser.evaluate("typeof window.pwned") == "undefined"
        assert browser.evaluate("document.querySelector('img[src=\"a/p0.gif\"]').alt") == HOSTILE
        assert browser.evaluate("document.body.innerText").count("between") == 1
        # The sound of a's message is its copy beside the images, reachable at its address.
        src = browser.evaluate("document.querySelector('.QuorvantMessage audio').getAttribute('src')")
        assert src == "a/Bell%20Sound.wav", src
        assert browser.evaluate("document.querySelectorAll('.QuorvantMessage audio').length") == 1
        status = browser.evaluate("fetch(document.querySelector('.QuorvantMessage audio').src)"
                                  ".then(r => r.status + ' ' + r.headers.get('content-length'))", wait=True)
        assert status == f"200 {os.path.getsize(sound)}", status
        # The close link takes a box away.
        browser.evaluate("document.querySelector('.QuorvantMessage a').click()")
        assert browser.evaluate(messages) == ["Second\tcountdown"]
    finally:
        browser.close()
        site.close()


def test_late_timers_still_bring_the_message(work):
    """A page in a background tab gets its timers late and may skip the zero
    second: the message still comes, once. A page opened after the target
    stays quiet."""
    target = datetime.datetime(2030, 1, 1, 12, 0, 0)
    answer = probe({"groups": [DHMS], "captionVisible": False, "timeSeparator": ":",
                    "export": {"target": local(target), "folder": work, "name": "late", "message": "Now"}}, work)
    url = "file://" + answer["page"]
    boxes = "document.querySelectorAll('.QuorvantMessage').length"
    browser = Chromium(tz=TZ)
    try:
        browser.open(url, epoch(target) - 2.5, load_ms=1000)
        assert shown(browser, "", 0, DHMS_FIELDS) == ["00", "00", "00", "02"]
        # From now on every timer runs 1.7 s late: after the update already
        # due at 11:59:59.01 the next lands at 12:00:01.71, past the zero second.
        browser.evaluate("(function(){var t = window.setTimeout;"
                         "window.setTimeout = function(f, ms){ return t(f, ms + 1700); };})()")
        browser.advance(1500)
        assert shown(browser, "", 0, DHMS_FIELDS) == ["00", "00", "00", "01"]
        assert browser.evaluate(boxes) == 0
        browser.advance(2000)
        assert shown(browser, "", 0, DHMS_FIELDS) == ["00", "00", "00", "00"]
        assert browser.evaluate(boxes) == 1
        browser.advance(6000)
        assert browser.evaluate(boxes) == 1
        browser.open(url, epoch(target) + 3.5, load_ms=3000)
        assert shown(browser, "", 0, DHMS_FIELDS) == ["00", "00", "00", "00"]
        assert browser.evaluate(boxes) == 0
    finally:
        browser.close()


def test_unwritable_folder_is_reported(work):
    """A save folder the user may not write to: the export says which folder
    or file and why, logs it, and writes nothing."""
    as_user = "nobody" if os.geteuid() == 0 else None
    os.chmod(work, 0o755)
    locked = os.path.join(work, "locked")
    os.makedirs(os.path.join(locked, "cd"))
    os.chmod(os.path.join(locked, "cd"), 0o555)
    os.chmod(locked, 0o555)
    for name, where in [("new", "The export folder \"" + os.path.join(locked, "new") + "/\" cannot be created"),
                        ("cd", "The file \"" + os.path.join(locked, "cd", "border.gif") + "\" cannot be written")]:
        answer = probe({"groups": [DHMS], "export": {"target": "2030-01-01T00:00:00", "folder": locked,
                                                     "name": name}}, work, expect_errors=True, as_user=as_user)
        assert not answer["ok"]
        assert answer["error"].startswith(where), answer["error"]
        assert "ermission denied" in answer["error"], answer["error"]
        assert answer["log0"] == ["TImageSubstancePaint.ExportForWeb: " + answer["error"]], answer["log0"]
        assert answer["written"] == []
    assert os.listdir(locked) == ["cd"] and os.listdir(os.path.join(locked, "cd")) == []


# --- edge cases ------------------------------------------------------------------------

def test_edge_cases(work):
    browser = Chromium(tz=TZ)
    try:
        def lower_cased(folder):
            answer = probe({"groups": [DHMS], "export": {"target": "2030-01-01T00:00:00", "folder": folder,
                                                         "name": "My CD"}}, work)
            assert sorted(os.listdir(folder)) == ["my cd", "my cd.html"]
            assert os.path.isfile(os.path.join(folder, "my cd", "my cd.js"))
            assert answer["page"] == os.path.join(folder, "my cd.html")

        def sound_address(folder):
            sound = os.path.join(work, "My Bell #1.wav")
            shutil.copy(os.path.join(SOURCE, "data", "Sound", "Notify.wav"), sound)
            probe({"groups": [DHMS], "export": {"target": "2030-01-01T00:00:00", "folder": folder, "name": "cd",
                                                "message": "x", "sound": sound}}, work)
            script = open(os.path.join(folder, "cd", "cd.js")).read()
            assert 'ShowMessage("x","cd/My%20Bell%20%231.wav")' in script
            assert os.path.isfile(os.path.join(folder, "cd", "My Bell #1.wav"))

        def overwriting(folder):
            fresh = os.path.join(work, "fresh")
            for skin, where in [("Plain Dark", folder), ("Nixie Amber", folder), ("Nixie Amber", fresh)]:
                probe({"skin": skin, "groups": [TITLE_LINE, DHMS], "title": skin,
                       "export": {"target": "2030-01-01T00:00:00", "folder": where, "name": "cd"}}, work)
            for name in os.listdir(os.path.join(fresh, "cd")):
                assert open(os.path.join(folder, "cd", name), "rb").read() == \
                    open(os.path.join(fresh, "cd", name), "rb").read(), name

        def overflow(folder):
            read_at = datetime.datetime(2030, 1, 1, 0, 0, 0, 500000)
            target = read_at + datetime.timedelta(days=123, hours=1)
            answer = probe({"groups": ['<group_type="data"><type="FD"><type="space"><type="H">'], "widths": {"FD": 2},
                            "captionVisible": False,
                            "export": {"target": local(target.replace(microsecond=0)), "folder": folder,
                                       "name": "cd"},
                            "paint": [{"now": local(read_at), "png": os.path.join(work, "overflow.png")}]}, work)
            assert answer["paint"][0]["texts"] == ["1| 01"]  # the desktop's overflow mark
            browser.open("file://" + answer["page"], epoch(read_at) - 0.5, load_ms=500)
            assert shown(browser, "", 0, [("fd", 2), ("h", 2)]) == ["1 ", "01"]

        def default_name(folder):
            os.makedirs(os.path.join(folder, "qv_countdown"))
            os.makedirs(os.path.join(folder, "qv_countdown1"))
            answer = probe({"groups": [DHMS], "export": {"target": "2030-01-01T00:00:00", "folder": folder,
                                                         "name": ""}}, work)
            assert answer["page"] == os.path.join(folder, "qv_countdown2.html")

        def url_warning(folder):
            answer = probe({"groups": [DHMS], "urlChecks": ["www.example.com/cd", "HTTPS://example.com/cd",
                                                           "/countdowns/cd", "countdowns/cd"]}, work)
            assert answer["urlAccepted"] == [False, True, True, False]
            assert answer["urlWarning"] == "Incorrect export URL. URL should start with http:// or https:// or /"

        table = [
            ("an export name with capitals is lower-cased for the folder, the script and the page", lower_cased),
            ("a sound file name with spaces appears with %20 (and other reserved characters encoded)", sound_address),
            ("two exports in a row to the same folder overwrite all files", overwriting),
            ("field width 2 with 123 days shows 1 and the blank image at the overflow position", overflow),
            ("the default name skips qv_countdown and qv_countdown1", default_name),
            ("an address neither with http nor starting with / gets the warning", url_warning),
        ]
        for i, (what, check) in enumerate(table):
            folder = os.path.join(work, f"case{i}")
            os.makedirs(folder)
            try:
                check(folder)
            except AssertionError as e:
                raise AssertionError(f"{what}: {e}") from e
    finally:
        browser.close()


def main():
    if not os.path.exists(PROBE):
        raise SystemExit(f"missing {PROBE}: build the target qv_webexport_probe")
    tests = [test_gif_files_show_the_skins_cells, test_page_counts_like_the_desktop_window,
             test_zero_side_by_side_message_once, test_late_timers_still_bring_the_message,
             test_unwritable_folder_is_reported, test_edge_cases]
    selected = [t for t in tests if len(sys.argv) < 2 or t.__name__ in sys.argv[1:]]
    for t in selected:
        work = tempfile.mkdtemp(prefix="qv-webexport-")
        try:
            t(work)
            print("ok", t.__name__)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
