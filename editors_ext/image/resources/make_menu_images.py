#!/usr/bin/env python3
"""Draws the image editor's menu images (cut, copy, paste, delete, load,
save; 16 x 16 pixels each) and writes cxmenuimage_*.bmp beside this script.

Run it after changing a picture; the bitmaps are kept in the repository so
that the build needs no Python.

'.' is olive (the transparent colour), '#' black, 'w' white, 'b' navy,
'r' maroon, 'y' yellow, 'g' grey.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {".": (0x80, 0x80, 0x00), "#": (0, 0, 0), "w": (0xFF, 0xFF, 0xFF), "b": (0x00, 0x00, 0x80),
           "r": (0x80, 0x00, 0x00), "y": (0xFF, 0xFF, 0x00), "g": (0x80, 0x80, 0x80)}

PICTURES = {
    # scissors: two blades over two rings
    "cut": ["................", "....#.....#.....", "....#.....#.....", "....#.....#.....",
            ".....#...#......", ".....#...#......", "......#.#.......", ".......#........",
            "......#.#.......", "....bbb.bbb.....", "...b..b.b..b....", "...b..b.b..b....",
            "...b..b.b..b....", "....bb...bb.....", "................", "................"],
    # two sheets, one over the other
    "copy": ["................", ".######.........", ".#wwww##........", ".#wwww#w#.......",
             ".#w##w######....", ".#wwww#wwww##...", ".#w##w#wwww#w#..", ".#wwww#w##w####.",
             ".#w##w#wwwwwww#.", ".#wwww#w#####w#.", ".######wwwwwww#.", "......#w#####w#.",
             "......#wwwwwww#.", "......#########.", "................", "................"],
    # a clipboard with a sheet
    "paste": ["................", ".....####.......", "..###w##w###....", "..#y#wwww#y#....",
              "..#yy####yy#....", "..#yyyyyyyy#....", "..#yyyy#######..", "..#yyyy#wwwww##.",
              "..#yyyy#w###w#w#", "..#yyyy#wwwww###", "..#yyyy#w####ww#", "..#yyyy#wwwwwww#",
              "..######w#####w#", ".......#wwwwwww#", ".......#########", "................"],
    # a red cross
    "delete": ["................", "................", "..rr........rr..", "..rrr......rrr..",
               "...rrr....rrr...", "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......",
               "......rrrr......", ".....rrrrrr.....", "....rrr..rrr....", "...rrr....rrr...",
               "..rrr......rrr..", "..rr........rr..", "................", "................"],
    # an open folder
    "load": ["................", "................", "................", ".####...........",
             "#yyyy#..........", "#yyyyy#######...", "#yyyyyyyyyyy#...", "#yyy##########..",
             "#yy#gggggggggg#.", "#y#gggggggggg#..", "##gggggggggg#...", "#gggggggggg#....",
             "############....", "................", "................", "................"],
    # a floppy disk
    "save": ["................", ".##############.", ".#b#wwwwwwww#b#.", ".#b#wwwwwwww#b#.",
             ".#b#wwwwwwww#b#.", ".#b#wwwwwwww#b#.", ".#bb########bb#.", ".#bbbbbbbbbbbb#.",
             ".#bb#########b#.", ".#bb#gg##ggg#b#.", ".#bb#gg##ggg#b#.", ".#bb#gg##ggg#b#.",
             "..############..", "................", "................", "................"],
}


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = COLOURS[ch]
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    for name, picture in PICTURES.items():
        assert len(picture) == 16, name
        assert all(len(row) == 16 for row in picture), name
        write_bmp(os.path.join(HERE, "cxmenuimage_%s.bmp" % name), picture)


if __name__ == "__main__":
    main()
