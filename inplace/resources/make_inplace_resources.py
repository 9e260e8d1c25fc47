#!/usr/bin/env python3
"""Draws the in-place editors' pictures and writes them beside this script:
the hand cursor of links (a .cur file, kept as RCDATA), the six tool bar
glyphs of the picture editor and the blob popup (16 x 16), and the eight
blob state images (blob, memo, picture, object; each empty and filled).

Run it after changing a picture; the files it writes are kept in the
repository so that the build needs no Python.

Glyph letters: '.' background (the tool glyphs' bottom-left colour, which
masks them; olive for the state images, which masks those), '#' black,
'w' white, 'o' grey, 'b' blue, 'y' yellow, 'r' red, 'g' green.
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    "lookandfeel_resources", os.path.join(HERE, "..", "..", "lookandfeel", "resources", "make_resources.py"))
lf = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(lf)
lf.HERE = HERE

COLOURS = {"#": (0, 0, 0), "w": (255, 255, 255), "o": (128, 128, 128), "b": (0, 0, 192),
           "y": (255, 224, 0), "r": (192, 0, 0), "g": (0, 128, 0)}


def write_bmp(name, picture, background):
    h = len(picture)
    w = len(picture[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(picture):
        line = bytearray()
        for ch in row:
            r, g, b = background if ch == "." else COLOURS[ch]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(file_header + header + pixels)


def square(rows):
    rows = [r.ljust(16, ".") for r in rows]
    return rows + ["." * 16] * (16 - len(rows))


HAND = [
    ".....##",
    "....#ww#",
    "....#ww#",
    "....#ww#",
    "....#ww###",
    "....#ww#ww###",
    "....#wX#ww#ww##",
    "##..#ww#ww#ww#w#",
    "#w#.#wwwwwwwwww#",
    "#ww##wwwwwwwwww#",
    ".#w#wwwwwwwwwww#",
    "..#wwwwwwwwwwww#",
    "..#wwwwwwwwwww#",
    "...#wwwwwwwwww#",
    "....#wwwwwwww#",
    ".....#wwwwww#",
    ".....########",
]

TOOLS = {
    "cut": ["", "...#.....#", "...#.....#", "....#...#", "....#...#", ".....#.#", "......#",
            ".....#.#", "...rr...rr", "..r..r.r..r", "..r..r.r..r", "...rr...rr"],
    "copy": ["", ".######", ".#wwww#", ".#w##w####", ".#wwww#ww#", ".#w##w#ww#", ".#wwww####",
             ".######ww#", "....#w##w#", "....#wwww#", "....######"],
    "paste": ["", "...oo##oo", "..o#wwww#o", "..o######o", "..ooooooo", "..oo######",
              "..oo#wwww#", "..oo#w##w#", "..oo#wwww#", "..oo#w##w#", "....######"],
    "delete": ["", "..r......r", "...r....r", "....r..r", ".....rr", ".....rr", "....r..r",
               "...r....r", "..r......r"],
    "load": ["", "........###", ".......#...#.#", "............##", "..###.....###",
             ".#yyy#######", ".#yyyyyyyyy#", ".#yyy#########", ".#yy#ooooooooo#", ".#y#ooooooooo#",
             ".##ooooooooo#", ".###########"],
    "save": ["", ".##############", ".#b#wwwwwwww#b#", ".#b#wwwwwwww#b#", ".#b#wwwwwwww#b#",
             ".#b##########b#", ".#bbbbbbbbbbbb#", ".#bb########bb#", ".#bb#oo#www#bb#",
             ".#bb#oo#www#bb#", ".##############"],
}

STATES = {
    "blob": ["", "", ".##########", ".#wwwwwwww#", ".#w#w##w#w#", ".#wwwwwwww#", ".#w##w#w#w#",
             ".#wwwwwwww#", ".##########"],
    "memo": ["", "..#######", "..#wwwww##", "..#w###ww#", "..#wwwwww#", "..#w####w#", "..#wwwwww#",
             "..#w####w#", "..#wwwwww#", "..########"],
    "pict": ["", ".###########", ".#bbbbbbbbb#", ".#bbbbbyybb#", ".#bbbbbyybb#", ".#bbgbbbbbb#",
             ".#bgggbbbbb#", ".#gggggbgbb#", ".#ggggggggg#", ".###########"],
    "ole": ["", "...#####", "..#ooooo#", ".#ooooooo#", ".#oo###oo#", ".#oo#w#oo#", ".#oo###oo#",
            ".#ooooooo#", "..#ooooo#", "...#####"],
}


def hollow(rows):
    """The empty state: the outline only, in grey."""
    out = []
    for r in rows:
        out.append("".join("o" if ch == "#" else ("." if ch != "." else ".") for ch in r))
    return out


def main():
    lf.write_cur("dxhandpoint.cur", [r.replace(" ", ".") for r in HAND])
    grey = (192, 192, 192)
    for name, rows in TOOLS.items():
        write_bmp(f"dxtool_{name}.bmp", square(rows), grey)
    olive = (128, 128, 0)
    for name, rows in STATES.items():
        write_bmp(f"dxinplace_{name}_null.bmp", square(hollow(rows)), olive)
        write_bmp(f"dxinplace_{name}.bmp", square(rows), olive)


if __name__ == "__main__":
    main()
