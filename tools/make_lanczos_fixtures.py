#!/usr/bin/python3
"""Reference images for the glyph zoom test: each digit and letter cell of a
skin resized on its own with Pillow's LANCZOS filter (an implementation of
Lanczos3 independent of ours), laid out as the zoomed strip and sheet.

Run from the repository root:  /usr/bin/python3 tools/make_lanczos_fixtures.py
Writes tests/gui/fixtures/lanczos/<skin>_<width>_{numbers,text}.png."""

import os

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "gui", "fixtures", "lanczos")
SKINS = {"builtin": os.path.join(ROOT, "floating", "ui", "resources"),
         "nixie": os.path.join(ROOT, "data", "Skins", "Nixie Amber")}
WIDTHS = [5, 13, 18, 27]


def rnd(v):
    # Round half to even, as the program sizes its cells.
    return int(round(v))


def zoom(sheet, cw, ch, cols, rows, zw, zh):
    out = Image.new("RGB", (cols * zw, rows * zh), (255, 255, 255))
    for r in range(rows):
        for c in range(cols):
            cell = sheet.crop((c * cw, r * ch, (c + 1) * cw, (r + 1) * ch))
            out.paste(cell.resize((zw, zh), Image.LANCZOS), (c * zw, r * zh))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, folder in SKINS.items():
        numbers = Image.open(os.path.join(folder, "numbers.bmp")).convert("RGB")
        text = Image.open(os.path.join(folder, "text.bmp")).convert("RGB")
        for w in WIDTHS:
            h = rnd(w / 9 * 13)
            lw = rnd(w / 9 * 5)
            lh = rnd(lw / 5 * 6)
            zoom(numbers, 9, 13, numbers.width // 9, 1, w, h).save(
                os.path.join(OUT, f"{name}_{w}_numbers.png"))
            zoom(text, 5, 6, 31, 3, lw, lh).save(os.path.join(OUT, f"{name}_{w}_text.png"))


if __name__ == "__main__":
    main()
