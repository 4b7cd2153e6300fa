#!/usr/bin/python3
"""Draws Quorvant's own skins: the built-in default digit strip and letter
sheet (compiled into the program) and the skin folders in data/Skins.

Every skin is two 24-bit bitmaps:
  numbers.bmp  11 digit cells of 9 x 13 pixels: "0" to "9" and the blank cell
  text.bmp     5 rows of 31 letter cells of 5 x 6 pixels (155 x 30), in the
               letter table's order (row 0: a-z, '"', '@', '-', space, space;
               row 1: 0-9 and the punctuation; row 2: '?', '*' and the
               unknown-character box; rows 3 and 4: the Cyrillic letters
               а-я with ё after е, 31 in row 3 and "ю", "я" in row 4, then
               in row 4 the Latin letters with marks: ä ö ü ß à ç è é; its
               other 21 cells are free).
               Programs that know only the first three rows read the top
               155 x 18 pixels and cut the rest off.

Letters are a pixel font drawn below (ours). Digits are drawn as seven
segments or rendered from free fonts shipped by Debian:
  DejaVu fonts (fonts-dejavu-core): Bitstream Vera licence with DejaVu's
    public-domain changes, which allow use and redistribution of renderings;
  Liberation fonts (fonts-liberation): SIL Open Font License 1.1.

Run from the repository root:  /usr/bin/python3 tools/make_skins.py
Needs python3-pil and the two font packages."""

import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation/"

DW, DH = 9, 13   # digit cell
LW, LH = 5, 6    # letter cell

ROW0 = list("abcdefghijklmnopqrstuvwxyz\"@-") + [" ", " "]
ROW1 = list("0123456789|.:()-'!_+\\/[]^&%,=$#")
ROW2 = [None, None, None, "?", "*", "unknown"] + [None] * 25
CYRILLIC = list("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
ROW3 = CYRILLIC[:31]
LATIN_MARKED = list("äöüßàçèé")
ROW4 = CYRILLIC[31:] + LATIN_MARKED + [None] * 21

# The pixel font: 4 x 5 glyphs, "#" set. Letters are capitals. A few Cyrillic
# capitals need a fifth column (Ж, Ш, Щ, Ю) or a sixth row for their tail
# (Д, Ц, Щ); the cell is 5 x 6, so they still fit. Ё has its dots in the top
# row over a shorter Е; Й its breve over a shorter И, one blank row between.
FONT = {
    "a": [".##.", "#..#", "####", "#..#", "#..#"],
    "b": ["###.", "#..#", "###.", "#..#", "###."],
    "c": [".###", "#...", "#...", "#...", ".###"],
    "d": ["###.", "#..#", "#..#", "#..#", "###."],
    "e": ["####", "#...", "###.", "#...", "####"],
    "f": ["####", "#...", "###.", "#...", "#..."],
    "g": [".###", "#...", "#.##", "#..#", ".###"],
    "h": ["#..#", "#..#", "####", "#..#", "#..#"],
    "i": ["###.", ".#..", ".#..", ".#..", "###."],
    "j": ["..##", "...#", "...#", "#..#", ".##."],
    "k": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "l": ["#...", "#...", "#...", "#...", "####"],
    "m": ["#..#", "####", "####", "#..#", "#..#"],
    "n": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "o": [".##.", "#..#", "#..#", "#..#", ".##."],
    "p": ["###.", "#..#", "###.", "#...", "#..."],
    "q": [".##.", "#..#", "#..#", "#.#.", ".#.#"],
    "r": ["###.", "#..#", "###.", "#.#.", "#..#"],
    "s": [".###", "#...", ".##.", "...#", "###."],
    "t": ["###.", ".#..", ".#..", ".#..", ".#.."],
    "u": ["#..#", "#..#", "#..#", "#..#", ".##."],
    "v": ["#..#", "#..#", "#..#", ".##.", ".##."],
    "w": ["#..#", "#..#", "####", "####", "#..#"],
    "x": ["#..#", "#..#", ".##.", "#..#", "#..#"],
    "y": ["#..#", "#..#", ".###", "...#", ".##."],
    "z": ["####", "...#", ".##.", "#...", "####"],
    "\"": ["#.#.", "#.#.", "....", "....", "...."],
    "@": [".##.", "#.##", "#.##", "#...", ".###"],
    "-": ["....", "....", "###.", "....", "...."],
    " ": ["....", "....", "....", "....", "...."],
    "0": [".##.", "#..#", "#..#", "#..#", ".##."],
    "1": [".#..", "##..", ".#..", ".#..", "###."],
    "2": ["###.", "...#", ".##.", "#...", "####"],
    "3": ["###.", "...#", ".##.", "...#", "###."],
    "4": ["#..#", "#..#", "####", "...#", "...#"],
    "5": ["####", "#...", "###.", "...#", "###."],
    "6": [".##.", "#...", "###.", "#..#", ".##."],
    "7": ["####", "...#", "..#.", ".#..", ".#.."],
    "8": [".##.", "#..#", ".##.", "#..#", ".##."],
    "9": [".##.", "#..#", ".###", "...#", ".##."],
    "|": [".#..", ".#..", ".#..", ".#..", ".#.."],
    ".": ["....", "....", "....", "....", ".#.."],
    ":": ["....", ".#..", "....", ".#..", "...."],
    "(": ["..#.", ".#..", ".#..", ".#..", "..#."],
    ")": [".#..", "..#.", "..#.", "..#.", ".#.."],
    "'": [".#..", ".#..", "....", "....", "...."],
    "!": [".#..", ".#..", ".#..", "....", ".#.."],
    "_": ["....", "....", "....", "....", "####"],
    "+": ["....", ".#..", "###.", ".#..", "...."],
    "\\": ["#...", "#...", ".#..", "..#.", "..#."],
    "/": ["..#.", "..#.", ".#..", "#...", "#..."],
    "[": [".##.", ".#..", ".#..", ".#..", ".##."],
    "]": [".##.", "..#.", "..#.", "..#.", ".##."],
    "^": [".#..", "#.#.", "....", "....", "...."],
    "&": [".#..", "#.#.", ".#..", "#.#.", ".#.#"],
    "%": ["#..#", "..#.", ".#..", "#...", "#..#"],
    ",": ["....", "....", "....", ".#..", "#..."],
    "=": ["....", "###.", "....", "###.", "...."],
    "$": [".###", "##..", ".##.", "..##", "###."],
    "#": [".#.#", "####", ".#.#", "####", ".#.#"],
    "?": ["###.", "...#", ".##.", "....", ".#.."],
    "*": ["....", "#.#.", ".#..", "#.#.", "...."],
    "unknown": ["####", "#..#", "#..#", "#..#", "####"],
    # Cyrillic capitals (looked up by their lower-case letters).
    "а": [".##.", "#..#", "####", "#..#", "#..#"],
    "б": ["####", "#...", "###.", "#..#", "###."],
    "в": ["###.", "#..#", "###.", "#..#", "###."],
    "г": ["####", "#...", "#...", "#...", "#..."],
    "д": [".##.", ".#.#", ".#.#", ".#.#", "####", "#..#"],
    "е": ["####", "#...", "###.", "#...", "####"],
    "ё": ["#..#", "####", "###.", "#...", "####"],
    "ж": ["#.#.#", "#.#.#", ".###.", "#.#.#", "#.#.#"],
    "з": ["###.", "...#", ".##.", "...#", "###."],
    "и": ["#..#", "#..#", "#.##", "##.#", "#..#"],
    "й": [".##.", "....", "#.##", "##.#", "#..#"],
    "к": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "л": [".###", ".#.#", ".#.#", ".#.#", "##.#"],
    "м": ["#..#", "####", "####", "#..#", "#..#"],
    "н": ["#..#", "#..#", "####", "#..#", "#..#"],
    "о": [".##.", "#..#", "#..#", "#..#", ".##."],
    "п": ["####", "#..#", "#..#", "#..#", "#..#"],
    "р": ["###.", "#..#", "###.", "#...", "#..."],
    "с": [".###", "#...", "#...", "#...", ".###"],
    "т": ["###.", ".#..", ".#..", ".#..", ".#.."],
    "у": ["#..#", "#..#", ".###", "...#", "###."],
    "ф": [".#..", "###.", "#.#.", "###.", ".#.."],
    "х": ["#..#", "#..#", ".##.", "#..#", "#..#"],
    "ц": ["#..#", "#..#", "#..#", "#..#", "####", "...#"],
    "ч": ["#..#", "#..#", ".###", "...#", "...#"],
    "ш": ["#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####"],
    "щ": ["#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####", "....#"],
    "ъ": ["##..", ".#..", ".##.", ".#.#", ".##."],
    "ы": ["#..#", "#..#", "##.#", "#.##", "##.#"],
    "ь": ["#...", "#...", "###.", "#..#", "###."],
    "э": ["###.", "...#", ".###", "...#", "###."],
    "ю": ["#..#.", "#.#.#", "###.#", "#.#.#", "#..#."],
    "я": [".###", "#..#", ".###", ".#.#", "#..#"],
    # ß is a letter of its own, with the ascender of the lower-case letter.
    "ß": [".##.", "#..#", "#.#.", "#..#", "#.#."],
}


# Latin capitals with a mark, drawn from their plain letters the way Ё is:
# the mark in the top row over the letter four rows high (its second row
# dropped). Where the mark would only lengthen the strokes below it (the dots
# over U), one blank row parts them and the letter is three rows high, as for
# Й. The cedilla hangs in the sixth row, like the tails of Д and Ц.
MARKS = {
    "ä": ("a", "#..#", False),
    "ö": ("o", "#..#", False),
    "ü": ("u", "#..#", True),
    "à": ("a", "#...", False),
    "è": ("e", ".#..", False),
    "é": ("e", "..#.", False),
}
CEDILLAS = {"ç": ("c", "..#.")}


def with_mark(rows, mark, gap):
    return [mark, "...."] + rows[2:] if gap else [mark] + rows[:1] + rows[2:]


for _ch, (_base, _mark, _gap) in MARKS.items():
    FONT[_ch] = with_mark(FONT[_base], _mark, _gap)
for _ch, (_base, _tail) in CEDILLAS.items():
    FONT[_ch] = FONT[_base] + [_tail]


# Small capitals with a mark on top: the mark in the blank top row over a body
# four rows high.
SMALL_CAPS = {
    "ё": ["#..#", "####", "###.", "#...", "####"],
    "й": [".##.", "#..#", "#.##", "##.#", "#..#"],
    # ß keeps its full height: small capitals have no form of their own for it.
    "ß": FONT["ß"],
}
# A mark over a small capital: the same glyph as over a capital, whose body is
# four rows high already. The cedilla hangs below the small capital.
SMALL_CAPS.update({_ch: FONT[_ch] for _ch in MARKS})


def small_caps(rows):
    """A capital four rows high: its second row dropped, one blank row on top."""
    return ["...."] + rows[:1] + rows[2:]


def small_caps_glyph(ch):
    if ch in SMALL_CAPS:
        return SMALL_CAPS[ch]
    if ch in CEDILLAS:
        base, tail = CEDILLAS[ch]
        return small_caps(FONT[base]) + [tail]
    return small_caps(FONT[ch])


def draw_glyph(img, x0, y0, rows, fg):
    for y, line in enumerate(rows):
        for x, ch in enumerate(line):
            if ch == "#":
                img.putpixel((x0 + x, y0 + y), fg)


def letter_sheet(text_fg, text_bg, number_fg, number_bg, smallcaps=False):
    """155 x 30: rows 0 and 1 on the text background, row 2 ("?", "*", the
    unknown box) as well; cells 10 to 30 of row 2 are replaced by the program
    with the punctuation on the number background, so they stay blank here.
    Rows 3 and 4: the Cyrillic letters and the Latin letters with marks, on
    the text background."""
    img = Image.new("RGB", (31 * LW, 5 * LH), text_bg)
    for row, chars in enumerate((ROW0, ROW1, ROW2, ROW3, ROW4)):
        for cell, ch in enumerate(chars):
            if ch is None or ch == " ":
                continue
            rows = FONT[ch]
            if smallcaps and ch.isalpha() and len(ch) == 1:
                rows = small_caps_glyph(ch)
            draw_glyph(img, cell * LW, row * LH, rows, text_fg)
    return img


def seven_segment(fg, bg, ghost):
    segs = {
        "a": [(x, 1) for x in range(3, 6)],
        "g": [(x, 6) for x in range(3, 6)],
        "d": [(x, 11) for x in range(3, 6)],
        "f": [(x, y) for x in (1, 2) for y in range(2, 6)],
        "b": [(x, y) for x in (6, 7) for y in range(2, 6)],
        "e": [(x, y) for x in (1, 2) for y in range(7, 11)],
        "c": [(x, y) for x in (6, 7) for y in range(7, 11)],
    }
    on = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]
    img = Image.new("RGB", (11 * DW, DH), bg)
    for d in range(11):
        lit = on[d] if d < 10 else ""
        for name, pixels in segs.items():
            colour = fg if name in lit else ghost
            if colour is None:
                continue
            for (x, y) in pixels:
                img.putpixel((d * DW + x, y), colour)
    return img


def font_digits(font_file, size, fg, bg, glow=None, dy=0):
    """Renders 0-9 centred in their cells; cell 10 stays blank. With glow, a
    blurred copy in the glow colour lies under the digits (a warm tube look)."""
    font = ImageFont.truetype(font_file, size)
    img = Image.new("RGB", (11 * DW, DH), bg)
    layer = Image.new("L", img.size, 0)
    draw = ImageDraw.Draw(layer)
    for d in range(10):
        l, t, r, b = draw.textbbox((0, 0), str(d), font=font)
        x = d * DW + (DW - (r - l)) // 2 - l
        y = (DH - (b - t)) // 2 - t + dy
        draw.text((x, y), str(d), fill=255, font=font)
    if glow:
        halo = layer.filter(ImageFilter.GaussianBlur(1.2))
        img.paste(Image.new("RGB", img.size, glow), (0, 0), halo.point(lambda v: min(255, v * 2) // 2))
        # The glow must not leak into the blank cell: it is the background colour.
        img.paste(Image.new("RGB", (DW, DH), bg), (10 * DW, 0))
    img.paste(Image.new("RGB", img.size, fg), (0, 0), layer)
    return img


SKINS = {
    "LCD Green": dict(
        digits=lambda: seven_segment((24, 44, 22), (156, 178, 120), (140, 162, 108)),
        text=((24, 44, 22), (156, 178, 120))),
    "Nixie Amber": dict(
        digits=lambda: font_digits(DEJAVU + "DejaVuSans.ttf", 12, (255, 176, 64), (28, 14, 8),
                                   glow=(200, 70, 10)),
        text=((255, 160, 60), (28, 14, 8))),
    "Plain Dark": dict(
        digits=lambda: font_digits(DEJAVU + "DejaVuSansMono-Bold.ttf", 12, (225, 228, 232),
                                   (40, 42, 48)),
        text=((190, 196, 204), (40, 42, 48))),
    "Plain Light": dict(
        digits=lambda: font_digits(LIBERATION + "LiberationSans-Bold.ttf", 13, (30, 34, 40),
                                   (244, 244, 240)),
        text=((60, 64, 72), (244, 244, 240))),
    "High Contrast": dict(
        digits=lambda: font_digits(DEJAVU + "DejaVuSans-Bold.ttf", 12, (255, 230, 0), (0, 0, 0)),
        text=((255, 255, 255), (0, 0, 0))),
    "Small Caps": dict(
        digits=lambda: font_digits(LIBERATION + "LiberationSerif-Bold.ttf", 13, (70, 40, 20),
                                   (250, 240, 215)),
        text=((110, 60, 30), (250, 240, 215)), smallcaps=True),
}

# The built-in default: blue-grey digits in DejaVu Sans Mono on a pale panel.
DEFAULT = dict(
    digits=lambda: font_digits(DEJAVU + "DejaVuSansMono-Bold.ttf", 12, (20, 40, 90), (214, 224, 236)),
    text=((20, 40, 90), (214, 224, 236)))


def write_skin(folder, recipe):
    os.makedirs(folder, exist_ok=True)
    numbers = recipe["digits"]()
    number_bg = numbers.getpixel((10 * DW, 0))
    fg, bg = recipe["text"]
    text = letter_sheet(fg, bg, None, number_bg, recipe.get("smallcaps", False))
    numbers.save(os.path.join(folder, "numbers.bmp"))
    text.save(os.path.join(folder, "text.bmp"))


def main():
    write_skin(os.path.join(ROOT, "floating", "ui", "resources"), DEFAULT)
    for name, recipe in SKINS.items():
        write_skin(os.path.join(ROOT, "data", "Skins", name), recipe)
    print("skins written:", ", ".join(["(built-in)"] + list(SKINS)))


if __name__ == "__main__":
    sys.exit(main())
