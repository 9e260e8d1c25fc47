#!/usr/bin/env python3
"""Draws the blob editor's icons (blob, memo, picture and OLE, each empty
and filled; 18 x 16 pixels) and writes cxbmblob_*.bmp beside this script.

An empty value shows a grey dotted sheet; a value, a white sheet with a
black edge and the kind's mark: bits for a blob, lines for a memo, a hill
under a sun for a picture, two linked boxes for an OLE object.

Run it after changing a picture; the bitmaps are kept in the repository so
that the build needs no Python. Olive is the transparent colour.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OLIVE, BLACK, WHITE, GREY = (0x80, 0x80, 0x00), (0, 0, 0), (0xFF, 0xFF, 0xFF), (0x80, 0x80, 0x80)
NAVY, GREEN, YELLOW, MAROON = (0x00, 0x00, 0x80), (0x00, 0x80, 0x00), (0xFF, 0xFF, 0x00), (0x80, 0x00, 0x00)
W, H = 18, 16
SHEET = (3, 1, 14, 14)  # left, top, right, bottom (inclusive)


def blank():
    return [[OLIVE] * W for _ in range(H)]


def sheet(img, filled):
    l, t, r, b = SHEET
    for y in range(t, b + 1):
        for x in range(l, r + 1):
            edge = x in (l, r) or y in (t, b)
            if filled:
                img[y][x] = BLACK if edge else WHITE
            elif edge and (x + y) % 2 == 0:
                img[y][x] = GREY


def mark(img, kind, colour_of):
    l, t, r, b = SHEET
    if kind == "blob":
        bits = ["1011", "0110", "1101", "0011", "1010"]
        for j, row in enumerate(bits):
            for i, c in enumerate(row):
                if c == "1":
                    img[t + 2 + 2 * j][l + 2 + 2 * i] = colour_of(NAVY)
    elif kind == "memo":
        for j in range(5):
            for x in range(l + 2, r - 1 - (3 if j == 4 else 0)):
                img[t + 2 + 2 * j][x] = colour_of(BLACK)
    elif kind == "pict":
        for x in range(l + 6, l + 9):
            for y in range(t + 2, t + 5):
                img[y][x] = colour_of(YELLOW if colour_of(YELLOW) != GREY else GREY)
        for x in range(l + 1, r):
            height = max(0, 5 - abs(x - (l + 4)))
            for y in range(b - 1 - height, b):
                img[y][x] = colour_of(GREEN)
    elif kind == "ole":
        for (x0, y0, c) in ((l + 2, t + 2, NAVY), (l + 5, t + 7, MAROON)):
            for x in range(x0, x0 + 4):
                for y in range(y0, y0 + 4):
                    if x in (x0, x0 + 3) or y in (y0, y0 + 3):
                        img[y][x] = colour_of(c)
        for i in range(3):
            img[t + 6 + i][l + 4] = colour_of(BLACK)


def write_bmp(path, rows):
    stride = (W * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    for kind in ("blob", "memo", "pict", "ole"):
        for filled in (False, True):
            img = blank()
            sheet(img, filled)
            mark(img, kind, (lambda c: c) if filled else (lambda c: GREY))
            name = "cxbmblob_%s%s.bmp" % (kind, "" if filled else "_null")
            write_bmp(os.path.join(HERE, name), img)


if __name__ == "__main__":
    main()
