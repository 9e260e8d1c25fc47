#!/usr/bin/env python3
"""Draws the status bar's indicator lamps (17 x 8, 16 colours) and the
sub-menu expand glyph of the Office11 scheme (16 x 16, 256 colours) and
writes them as BMP files beside this script.

Run it after changing the picture; the files it writes are kept in the
repository so that the build needs no Python.

Picture: '.' is the button-face background, 'o' the lamp's dark rim, '#'
its colour, '+' its highlight.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

LAMP = [
    ".................",
    "....ooooooooo....",
    "...o+++######o...",
    "...o+########o...",
    "...o#########o...",
    "...o#########o...",
    "....ooooooooo....",
    ".................",
]

# name: (colour, dark rim, highlight) as (r, g, b)
LAMPS = {
    "gray": ((160, 160, 160), (96, 96, 96), (208, 208, 208)),
    "yellow": ((240, 208, 0), (144, 120, 0), (255, 248, 160)),
    "blue": ((0, 96, 224), (0, 48, 128), (128, 176, 255)),
    "green": ((0, 176, 0), (0, 96, 0), (144, 240, 144)),
    "red": ((224, 0, 0), (128, 0, 0), (255, 144, 144)),
    "teal": ((0, 160, 160), (0, 88, 88), (144, 232, 232)),
    "purple": ((160, 0, 176), (88, 0, 96), (232, 144, 240)),
}

FACE = (192, 192, 192)

# The expand glyph: two chevrons pointing down, in greys ('1' lightest to
# '4' darkest) on a uniform background; the scheme recolours the greys.
EXPAND = [
    "................",
    "................",
    "................",
    "....4......4....",
    "....34....43....",
    ".....34..43.....",
    "......3443......",
    ".......33.......",
    "....2......2....",
    "....12....21....",
    ".....12..21.....",
    "......1221......",
    ".......11.......",
    "................",
    "................",
    "................",
]
EXPAND_GREYS = [(255, 0, 255), (208, 208, 208), (160, 160, 160), (112, 112, 112), (64, 64, 64)]


def write_bmp4(path, rows, palette):
    width, height = len(rows[0]), len(rows)
    stride = ((width + 1) // 2 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, index in enumerate(row):
            if x % 2 == 0:
                line[x // 2] |= index << 4
            else:
                line[x // 2] |= index
        pixels += line
    colours = bytearray()
    for r, g, b in palette + [(0, 0, 0)] * (16 - len(palette)):
        colours += bytes((b, g, r, 0))
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + colours + pixels)


def write_bmp8(path, rows, palette):
    width, height = len(rows[0]), len(rows)
    stride = (width + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        pixels += bytes(row) + bytes(stride - width)
    colours = bytearray()
    for r, g, b in palette + [(0, 0, 0)] * (256 - len(palette)):
        colours += bytes((b, g, r, 0))
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + colours + pixels)


def main():
    for name, (colour, rim, light) in LAMPS.items():
        palette = [FACE, rim, colour, light]
        key = {".": 0, "o": 1, "#": 2, "+": 3}
        rows = [[key[c] for c in line] for line in LAMP]
        write_bmp4(os.path.join(HERE, "statusbar_%s.bmp" % name), rows, palette)
    key = {".": 0, "1": 1, "2": 2, "3": 3, "4": 4}
    rows = [[key[c] for c in line] for line in EXPAND]
    write_bmp8(os.path.join(HERE, "statusbar_submenuexpand.bmp"), rows, EXPAND_GREYS)


if __name__ == "__main__":
    main()
