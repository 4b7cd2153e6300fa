#!/usr/bin/env python3
"""Measures the real program with many reminders, on a throw-away X desktop
(Xvfb, openbox and trayer, from tests/e2e/desktop.py).

    python3 bench/measure_app.py build-release/quorvant [--start-count 1000]
        [--idle-count 1000] [--idle-seconds 60] [--runs 3] [--countdowns 0]
        [--countdown-effect] [--order-offset 0]

It writes a data folder with N reminders (one or two rules each, of different
kinds, none due while it measures) and reports:
  - start-up: time from starting the process to its tray icon being embedded
    in the tray host (polled with xwininfo -tree), with --start-count reminders;
    and to the reminder list's "LoadList: N reminders" log line (LogLevel=3;
    the list loads on the UI thread after the tray icon is shown);
  - resident memory (VmRSS) a few seconds after start, with --start-count
    reminders;
  - CPU use (utime+stime of the process) and wake-ups (voluntary and
    involuntary context switches summed over all threads) while idle for
    --idle-seconds with --idle-count reminders, per second: once with the
    reminder list hidden (as the program starts) and once with it shown (the
    Main Window on the reminder page, which the option "TaskbarButton" opens
    at start).
Targets: tray under 1 s; idle with the list hidden under 0.2 % of one core and
under 0.2 wake-ups a second, with the list shown under 0.5 %. With
--countdowns N the first N reminders show their countdown windows (in a grid,
built-in skin, a second counting down in each); --countdown-effect animates
their digit changes (effect 10, eleven 30 ms steps after each second).
--runs 0 measures only the idle runs. Python standard library only.
"""

import argparse
import datetime
import glob
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop import Desktop, read, wait_for  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
EPOCH = datetime.datetime(1899, 12, 30)


def dt(value):
    """A local date-time as the files store it (days since 1899-12-30)."""
    return repr(round((value - EPOCH).total_seconds() / 86400.0, 10))


def rule_section(rule_id, parent_id, kind, now):
    """One rule as the program saves it. Kinds rotate through once, yearly,
    monthly, weekly and daily; each runs six hours from now at the earliest
    and counts as run up to now, so nothing is due while measuring."""
    rt = (1, 2, 3, 4, 5)[kind % 5]
    at = now + datetime.timedelta(hours=6)
    run = at + datetime.timedelta(days=30) if rt == 1 else datetime.datetime(2000, 1, 1, at.hour, at.minute)
    last = now if rt != 1 else EPOCH
    keys = [
        ("ObjectID", rule_id), ("ObjectActive", 1), ("ParentObjectID", parent_id),
        ("StartRun", dt(datetime.datetime(2024, 1, 1))), ("RunCount", kind),
        ("LastRun", dt(last)), ("LastRunType", 1), ("LastMainRun", dt(last)),
        ("LastEdited", dt(now - datetime.timedelta(days=1))), ("ReminderType", rt),
        ("RemindBeforeActive", 1 if kind % 3 == 0 else 0), ("RemindBeforeTime", 15),
        ("RepeatAfterActive", 0), ("RepeatAfterTime", 1), ("RemindIn", 0),
        ("RunDateTime", dt(run)), ("RepeatEvery", 1),
        ("ArDOW", "1,2,3,4,5,6,7" if rt == 4 else ""), ("Minute", 0), ("Month", at.month),
        ("DOM", at.day), ("DOMType", 0), ("MoonType", 1), ("RemindBeforeType", 7),
        ("RepeatAfterType", 7), ("TimeBoundActive", 0), ("TimeBound", 1),
        ("StopDateTimeRun", dt(datetime.datetime(2024, 6, 1))), ("StopTimeRun", "0.5"),
        ("RunWithin", 24), ("StopCount", 100), ("StartEventType", 1),
        ("StartEventTime", dt(datetime.datetime(2024, 1, 1))),
    ]
    return [f"[r_{rule_id}]"] + [f"{k}={v}" for k, v in keys]


def countdown_section(rid, effect):
    """The countdown window of reminder rid: its place in a grid of windows
    (default layout, 173 x 33 with its border), with or without animation."""
    col, row = (rid - 1) % 5, (rid - 1) // 5
    return [f"[cd_{rid}]", f"Left={20 + col * 200}", f"Top={60 + row * 60}",
            f"EffectActive={1 if effect else 0}", "Effect=10"]


def reminder_file(n, countdowns=0, order_offset=0, effect=False):
    now = datetime.datetime.now()
    lines = []
    for rid in range(1, n + 1):
        two = rid % 2 == 0
        lines += [
            f"[{rid}]", f"OrderID={rid - 1 + order_offset}", f"MultiReminder={1 if two else 0}",
            f"ReminderMessage=Reminder number {rid}#13with a second line",
            "ReminderMessageActive=1", "RemindBeforeMessage=", "RemindBeforeMessageActive=0",
            "RepeatAfterMessage=", "RepeatAfterMessageActive=0",
            f"ReminderCountDownActive={1 if rid <= countdowns else 0}",
            "PlaySoundActive=0", "SoundFile=", "RunActionActive=0",
            f"ReminderSingleID={2 * rid - 1}", "ItemIndexSingleID=0",
        ]
        lines += rule_section(2 * rid - 1, rid, rid, now)
        if two:
            lines += rule_section(2 * rid, rid, rid + 2, now)
        if rid <= countdowns:
            lines += countdown_section(rid, effect)
    return "\r\n".join(lines) + "\r\n"


def make_data(root, name, n, countdowns=0, order_offset=0, shown=False, effect=False):
    data = os.path.join(root, name)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "qv.ini"), "w", newline="") as f:
        # Shown: the Main Window has a taskbar button and opens at start, on
        # the reminder page.
        f.write("[options]\r\nLogLevel=3\r\n" +
                ("TaskbarButton=1\r\n" if shown else ""))
    with open(os.path.join(data, KIND["file"]), "w", newline="") as f:
        f.write(reminder_file(n, countdowns, order_offset, effect))
    return data


def tray_embedded(d):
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


# The kind measured: its file and the word of its list's load line
# ("--kind countdown" measures countdowns, whose objects are reminders too).
KIND = {"file": "reminder.ini", "objects": "reminders"}


def list_loaded(data):
    """(wall-clock time, text) of the list's "LoadList: N reminders" line, or None."""
    for path in glob.glob(os.path.join(data, "Log", "verbose*.txt")):
        for line in read(path).splitlines():
            if ": LoadList: " in line and line.rstrip().endswith(" " + KIND["objects"]):
                stamp, text = line.split(": LoadList: ", 1)
                when = datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S.%f").timestamp()
                return when, text.strip()
    return None


def vm_rss_kib(pid):
    for line in read(f"/proc/{pid}/status").splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    stat = read(f"/proc/{pid}/stat")
    fields = stat.rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def switches(pid, voluntary_only=False):
    """Context switches per thread: {tid: (name, voluntary + involuntary)}, or
    the voluntary ones only (the thread went to sleep and was woken; the
    involuntary ones are preemptions, which depend on the machine's load)."""
    out = {}
    keys = ("voluntary_ctxt_switches:",) if voluntary_only else (
        "voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        name, total = "?", 0
        for line in read(status).splitlines():
            if line.startswith("Name:"):
                name = line.split(None, 1)[1] if len(line.split()) > 1 else "?"
            elif line.startswith(keys):
                total += int(line.split()[1])
        out[status.split("/")[-2]] = (name, total)
    return out


def measure_start(d, exe, data, n):
    wall0 = time.time()
    t0 = time.monotonic()
    app = d.start("-DataFolder", data, exe=exe)
    tray_at = None
    end = t0 + 60
    while time.monotonic() < end and tray_at is None:
        if tray_embedded(d):
            tray_at = time.monotonic() - t0
        elif app.poll() is not None:
            raise RuntimeError(f"quorvant ended with {app.returncode} during start")
        else:
            time.sleep(0.01)
    if tray_at is None:
        raise RuntimeError("the tray icon did not appear within 60 s")
    # The list logs its load once it is done; give it a few seconds when it
    # comes after the tray icon (and none when the list is not there at all).
    try:
        wait_for(lambda: list_loaded(data) is not None, 120, what="the list's load in the log")
    except AssertionError:
        pass
    time.sleep(3)
    rss = vm_rss_kib(app.pid)
    loaded = list_loaded(data)
    d.stop(app)
    if loaded:
        return tray_at, rss, loaded[0] - wall0, loaded[1]
    return tray_at, rss, None, None


def main_window_shown(d):
    found = d.x("xdotool", "search", "--onlyvisible", "--name", "^Quorvant Main Window$")
    return bool(found.stdout.split())


def measure_idle(d, exe, data, seconds, shown=False):
    app = d.start("-DataFolder", data, exe=exe)
    wait_for(lambda: tray_embedded(d), 60, what="the tray icon")
    if shown:
        wait_for(lambda: main_window_shown(d), 60, what="the Main Window")
    time.sleep(5)  # start-up work settles
    logs = lambda: sum(os.path.getsize(p) for p in glob.glob(os.path.join(data, "Log", "*")))
    c0, s0, t0, l0 = cpu_ticks(app.pid), switches(app.pid), time.monotonic(), logs()
    v0 = switches(app.pid, True)
    time.sleep(seconds)
    c1, s1, t1, l1 = cpu_ticks(app.pid), switches(app.pid), time.monotonic(), logs()
    v1 = switches(app.pid, True)
    voluntary = sum(count - v0.get(tid, (name, 0))[1] for tid, (name, count) in v1.items()) / (t1 - t0)
    rss = vm_rss_kib(app.pid)
    loaded = list_loaded(data)
    loaded = loaded[1] if loaded else None
    d.stop(app)
    span = t1 - t0
    per_thread = []
    total = 0
    for tid, (name, count) in s1.items():
        delta = count - s0.get(tid, (name, 0))[1]
        total += delta
        if delta:
            per_thread.append((delta / span, name, tid))
    per_thread.sort(reverse=True)
    cpu = (c1 - c0) / CLK_TCK / span * 100.0
    return cpu, total / span, per_thread, rss, loaded, (l1 - l0) / span, voluntary


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("exe")
    ap.add_argument("--start-count", type=int, default=1000)
    ap.add_argument("--idle-count", type=int, default=1000)
    ap.add_argument("--idle-seconds", type=float, default=60)
    ap.add_argument("--countdowns", type=int, default=0,
                    help="reminders (of the first ones) with their countdown window on")
    ap.add_argument("--countdown-effect", action="store_true",
                    help="the countdown windows animate their digit changes")
    ap.add_argument("--runs", type=int, default=3, help="start-ups to take the median of (0: none)")
    ap.add_argument("--order-offset", type=int, default=0,
                    help="added to every stored order id of the start-up file, so that the list "
                         "renumbers every row at start (1: as after the first reminder was removed)")
    ap.add_argument("--kind", choices=("reminder", "countdown"), default="reminder",
                    help="the objects to measure (countdowns: --countdowns of them show their window)")
    args = ap.parse_args()
    exe = os.path.abspath(args.exe)
    if args.kind == "countdown":
        KIND.update(file="countdown.ini", objects="countdowns")

    with Desktop() as d:
        starts, size, loaded = [], 0, None
        for run in range(args.runs):  # a fresh data folder (and log) for each start
            start_data = make_data(d.root, f"start{run}", args.start_count, args.countdowns,
                                   args.order_offset)
            size = os.path.getsize(os.path.join(start_data, KIND["file"]))
            starts.append(measure_start(d, exe, start_data, args.start_count))
        list_times = [s[2] for s in starts if s[2] is not None]
        if starts:
            loaded = starts[-1][3]

        idle_data = make_data(d.root, "idle", args.idle_count, args.countdowns, effect=args.countdown_effect)
        cpu, wakeups, per_thread, idle_rss, idle_loaded, log_rate, voluntary = measure_idle(
            d, exe, idle_data, args.idle_seconds)
        shown_data = make_data(d.root, "shown", args.idle_count, args.countdowns, shown=True,
                               effect=args.countdown_effect)
        s_cpu, s_wakeups, s_per_thread, _, _, _, s_voluntary = measure_idle(
            d, exe, shown_data, args.idle_seconds, shown=True)

    print(f"quorvant: {exe}")
    print(f"reminder list: {'loaded ' + loaded if loaded else 'NOT loaded (no LoadList line in the log)'}"
          f" / idle run: {idle_loaded or 'NOT loaded'}")
    if args.countdowns:
        print(f"countdown windows shown: {min(args.countdowns, args.idle_count)}, "
              f"animation {'on' if args.countdown_effect else 'off'}")
    print()
    print(f"| measure | reminders | value | target |")
    print(f"|---|---|---|---|")
    if starts:
        tray = statistics.median(s[0] for s in starts)
        rss = statistics.median(s[1] for s in starts)
        print(f"| start to tray icon (median of {args.runs}: "
              f"{', '.join(f'{s[0]:.3f}' for s in starts)}) | {args.start_count} | {tray:.3f} s | < 1 s |")
        if list_times:
            print(f"| start to the list's load logged (median: "
                  f"{', '.join(f'{t:.3f}' for t in list_times)}) | {args.start_count} | "
                  f"{statistics.median(list_times):.3f} s | < 1 s |")
        print(f"| resident memory 3 s after the list loaded | {args.start_count} | {rss / 1024:.1f} MiB | - |")
    print(f"| CPU while idle, list hidden ({args.idle_seconds:.0f} s) | {args.idle_count} | {cpu:.3f} % of one core | < 0.2 % |")
    print(f"| wake-ups while idle, list hidden (context switches, all threads) | {args.idle_count} | {wakeups:.2f} /s | < 0.2 /s |")
    print(f"| of them voluntary (the program slept and was woken), list hidden | {args.idle_count} | {voluntary:.2f} /s | - |")
    print(f"| CPU while idle, list shown ({args.idle_seconds:.0f} s) | {args.idle_count} | {s_cpu:.3f} % of one core | < 0.5 % |")
    print(f"| wake-ups while idle, list shown (context switches, all threads) | {args.idle_count} | {s_wakeups:.2f} /s | - |")
    print(f"| of them voluntary, list shown | {args.idle_count} | {s_voluntary:.2f} /s | - |")
    print(f"| resident memory after the idle run | {args.idle_count} | {idle_rss / 1024:.1f} MiB | - |")
    print()
    if starts:
        print(f"reminder.ini with {args.start_count} reminders: {size / 1024:.0f} KiB")
    print(f"log written while idle: {log_rate:.0f} bytes/s (LogLevel=3)")
    print("wake-ups by thread, list hidden (/s):",
          ", ".join(f"{name}[{tid}] {rate:.2f}" for rate, name, tid in per_thread))
    print("wake-ups by thread, list shown (/s):",
          ", ".join(f"{name}[{tid}] {rate:.2f}" for rate, name, tid in s_per_thread))


if __name__ == "__main__":
    main()
