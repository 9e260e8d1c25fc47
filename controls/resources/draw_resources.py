#!/usr/bin/env python3
"""Draws the window controls' bitmaps and cursors (our own pictures) as
BMP and CUR files next to this script. Run by hand after changing a picture;
the outputs are kept in the repository."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours as (r, g, b).
OLIVE = (128, 128, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GRAY = (128, 128, 128)
SILVER = (192, 192, 192)
RED = (255, 0, 0)
FUCHSIA = (255, 0, 255)
BLUE = (0, 0, 255)
GREEN = (0, 128, 0)
NAVY = (0, 0, 128)
MAROON = (128, 0, 0)
YELLOW = (255, 255, 0)
TEAL = (0, 128, 128)


def write_bmp8(name, pixels):
    """pixels: rows top-down of (r, g, b); written as an 8-bit BMP."""
    height = len(pixels)
    width = len(pixels[0])
    palette = []
    for row in pixels:
        for c in row:
            if c not in palette:
                palette.append(c)
    assert len(palette) <= 256
    stride = (width + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytes(palette.index(c) for c in row)
        data += line + b"\0" * (stride - width)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += b"\0" * (1024 - len(pal))
    offset = 14 + 40 + 1024
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + pal + data)


def canvas(w, h, fill):
    return [[fill] * w for _ in range(h)]


def plot(img, pts, color, dx=0, dy=0):
    for x, y in pts:
        if 0 <= y + dy < len(img) and 0 <= x + dx < len(img[0]):
            img[y + dy][x + dx] = color


def line(x0, y0, x1, y1):
    pts = []
    n = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(n + 1):
        pts.append((round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)) if n else (x0, y0))
    return pts


def thick(pts):
    out = []
    for x, y in pts:
        out += [(x, y), (x + 1, y), (x, y + 1)]
    return out


# --- Stock glyphs of the bit buttons: a 16 x 16 normal cell and a disabled cell.
def glyph_cells(shape, color):
    normal = canvas(16, 16, OLIVE)
    plot(normal, shape, color)
    disabled = canvas(16, 16, OLIVE)
    plot(disabled, shape, WHITE, 1, 1)
    plot(disabled, shape, GRAY)
    return [a + b for a, b in zip(normal, disabled)]


def text_glyph(pattern):
    pts = []
    for y, row in enumerate(pattern):
        for x, ch in enumerate(row):
            if ch == "#":
                pts.append((x, y))
    return pts


TICK = thick(line(2, 8, 6, 12) + line(6, 12, 13, 3))
CROSS = thick(line(3, 3, 12, 12) + line(12, 3, 3, 12))
QUESTION = text_glyph([
    "", "", "     ######", "    ##    ##", "          ##", "         ##", "        ##", "       ##",
    "       ##", "", "       ##", "       ##"])
DOOR = [(x, y) for x in range(4, 12) for y in range(2, 14) if x in (4, 11) or y in (2, 13)] + [(9, 8), (9, 9)]
STOP = [(x, y) for x in range(3, 13) for y in range(3, 13) if 3 <= x + y - 3 <= 16 and abs(x - y) <= 6]
RETRY = thick(line(4, 4, 11, 4) + line(11, 4, 11, 11) + line(11, 11, 4, 11) + line(4, 11, 4, 7) + [(2, 7), (6, 7), (3, 8), (5, 8)])
IGNORE = [(x, y) for x in range(3, 13) for y in range(7, 9)]
ALL = thick(line(1, 8, 3, 10) + line(3, 10, 7, 4) + line(7, 8, 9, 10) + line(9, 10, 14, 4))

STOCK = {
    "ok": (TICK, GREEN), "cancel": (CROSS, RED), "help": (QUESTION, NAVY), "yes": (TICK, GREEN),
    "no": (CROSS, MAROON), "close": (DOOR, TEAL), "abort": (STOP, RED), "retry": (RETRY, NAVY),
    "ignore": (IGNORE, GRAY), "all": (ALL, GREEN),
}

for name, (shape, color) in STOCK.items():
    write_bmp8("common_%s.bmp" % name, glyph_cells(shape, color))

# --- Check boxes, 13 x 13: white face, gray border, red and fuchsia inner
# bevel lines, blue mark; the tree remaps these colours when it loads them.
def checkbox(mark):
    img = canvas(13, 13, WHITE)
    for i in range(13):
        img[0][i] = img[12][i] = img[i][0] = img[i][12] = GRAY
    for i in range(1, 12):
        img[1][i] = RED
        img[i][1] = RED
        img[11][i] = FUCHSIA
        img[i][11] = FUCHSIA
    if mark == "checked":
        plot(img, [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4),
                   (3, 5), (4, 6), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3),
                   (3, 7), (4, 8), (5, 9), (6, 8), (7, 7), (8, 6), (9, 5)], BLUE)
    elif mark == "grayed":
        plot(img, [(x, y) for x in range(3, 10) for y in range(3, 10)], BLUE)
    return img


for mark in ("unchecked", "checked", "grayed"):
    write_bmp8("checkbox_%s.bmp" % mark, checkbox(mark))

# --- Button-edit glyphs: two 10 x 10 glyphs side by side (normal, disabled).
def edit_glyph(pts):
    a = canvas(10, 10, OLIVE)
    plot(a, pts, BLACK)
    b = canvas(10, 10, OLIVE)
    plot(b, pts, WHITE, 1, 1)
    plot(b, pts, GRAY)
    return [x + y for x, y in zip(a, b)]


EDIT = {
    "lookup": [(2, 7), (3, 7), (5, 7), (6, 7), (8, 7), (9, 7)],
    "dropdown": [(x, y) for y in range(3, 7) for x in range(1 + (y - 3), 9 - (y - 3))],
    "calendar": [(x, y) for x in range(1, 9) for y in range(1, 9) if x in (1, 8) or y in (1, 3, 8) or (x % 2 == 0 and y in (5, 6))],
    "accept": line(1, 5, 3, 7) + line(3, 7, 8, 2),
    "reject": line(1, 1, 8, 8) + line(8, 1, 1, 8),
    "folder": [(x, y) for x in range(0, 9) for y in range(2, 9) if x in (0, 8) or y in (3, 8)] + [(1, 2), (2, 2), (3, 2)],
    "find": [(x, y) for x in range(1, 6) for y in range(1, 6) if x in (1, 5) or y in (1, 5)] + line(5, 5, 8, 8),
    "search": [(x, y) for x in range(0, 5) for y in range(0, 5) if x in (0, 4) or y in (0, 4)] + line(4, 4, 8, 8) + [(7, 8), (8, 7)],
}
for name, pts in EDIT.items():
    write_bmp8("btnedit_%s.bmp" % name, edit_glyph(pts))


# --- Cursors: a pointing hand and a grabbing hand, 32 x 32, hot spot at the finger tip.
def write_cur(name, rows, hot):
    """rows: 32 strings of '.', 'X' (black), 'o' (white); written as a 1-bit CUR."""
    xor = bytearray()
    and_ = bytearray()
    for row in reversed(rows):
        row = row.ljust(32, ".")
        xbits = 0
        abits = 0
        for ch in row:
            xbits = (xbits << 1) | (1 if ch == "o" else 0)
            abits = (abits << 1) | (1 if ch == "." else 0)
        xor += xbits.to_bytes(4, "big")
        and_ += abits.to_bytes(4, "big")
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    pal = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + pal + bytes(xor) + bytes(and_)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + entry + image)


HAND = [
    "     XX", "    XooX", "    XooX", "    XooX", "    XooXXX", "    XooXooXXX", "    XooXooXooXX",
    " XX XooXooXooXoX", "XooXXooooooooXoX", "XoooXoooooooooooX", " XooXooooooooooooX", "  XoXoooooooooooX",
    "  XoooooooooooooX", "   XooooooooooooX", "   XoooooooooooX", "    XooooooooooX", "    XoooooooooX",
    "     XooooooooX", "     XooooooooX", "     XXXXXXXXXX"]
GRAB = [
    "", "", "", "     XX XX XX", "    XooXooXooXX", "    XooXooXooXoX", "  XXXooooooooXoX",
    " XooXooooooooooX", " XoooooooooooooX", "  XooooooooooooX", "  XooooooooooooX", "   XoooooooooooX",
    "   XooooooooooX", "    XoooooooooX", "    XoooooooooX", "     XXXXXXXXX"]
write_cur("handcur.cur", HAND + [""] * (32 - len(HAND)), (5, 0))
write_cur("dragcur.cur", GRAB + [""] * (32 - len(GRAB)), (8, 8))
