#!/usr/bin/env python3
"""Easter Sunday dates for Quorvant's holiday presets ("data/holiday_cfg.ini").

Holidays that depend on Easter are counted from a list of Easter Sundays that
each preset carries ("Easter=" key: day numbers counted from 1899-12-30,
separated by ";"). This script computes those lists:

  western   the Gregorian computus (Western churches);
  orthodox  the Julian computus (Orthodox churches), converted to the
            Gregorian calendar.

Usage:
  easter.py western|orthodox FIRST LAST   print an "Easter=" value
  easter.py --update FILE                 rewrite the Easter lines of a preset file
  easter.py --check FILE                  exit 1 when an Easter line is not as computed

In a preset file, the comment line "; easter: western 2000-2100" (or orthodox)
inside a section says how that section's following "Easter=" line is made.
"""

import datetime
import re
import sys

EPOCH = datetime.date(1899, 12, 30)  # day 0 of the program's date numbers
MARKER = re.compile(r"^\s*;\s*easter:\s*(western|orthodox)\s+(\d{4})\s*-\s*(\d{4})\s*$", re.I)


def western(year):
    """Easter Sunday in the Gregorian calendar (anonymous Gregorian algorithm)."""
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(year, month, day + 1)


def julian_to_gregorian(year, month, day):
    """A Julian calendar date as the same day in the Gregorian calendar."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    jdn = day + (153 * m + 2) // 5 + 365 * y + y // 4 - 32083
    return datetime.date.fromordinal(jdn - 1721425)


def orthodox(year):
    """Orthodox Easter Sunday (Julian computus), as a Gregorian date."""
    a = year % 4
    b = year % 7
    c = year % 19
    d = (19 * c + 15) % 30
    e = (2 * a + 4 * b - d + 34) % 7
    month, day = divmod(d + e + 114, 31)
    return julian_to_gregorian(year, month, day + 1)


COMPUTUS = {"western": western, "orthodox": orthodox}


def day_number(date):
    return (date - EPOCH).days


def easter_value(kind, first, last):
    compute = COMPUTUS[kind.lower()]
    return ";".join(str(day_number(compute(y))) for y in range(first, last + 1))


def rewrite(lines):
    """The lines with every marked Easter line recomputed; and how many were marked."""
    out, pending, count = [], None, 0
    for line in lines:
        m = MARKER.match(line)
        if m:
            pending = (m.group(1), int(m.group(2)), int(m.group(3)))
        elif line.lstrip().startswith("["):
            pending = None
        elif pending and line.split("=", 1)[0].strip().lower() == "easter":
            line = "Easter=" + easter_value(*pending) + "\n"
            pending, count = None, count + 1
        out.append(line)
    return out, count


def main(argv):
    if len(argv) == 4 and argv[1].lower() in COMPUTUS:
        print(easter_value(argv[1], int(argv[2]), int(argv[3])))
        return 0
    if len(argv) == 3 and argv[1] in ("--update", "--check"):
        with open(argv[2], encoding="utf-8", newline="") as f:
            lines = f.readlines()
        # Keep the file's line ends.
        ends = "\r\n" if lines and lines[0].endswith("\r\n") else "\n"
        plain = [l.rstrip("\r\n") + "\n" for l in lines]
        new, count = rewrite(plain)
        new = [l[:-1] + ends for l in new]
        if argv[1] == "--check":
            if new != lines:
                print(f"{argv[2]}: Easter lines differ from the computus", file=sys.stderr)
                return 1
            print(f"{argv[2]}: {count} Easter lines as computed")
            return 0
        with open(argv[2], "w", encoding="utf-8", newline="") as f:
            f.writelines(new)
        print(f"{argv[2]}: {count} Easter lines written")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
