#!/usr/bin/env python3
"""Draws the navigator's button images (15 pictures of 12 x 11 pixels in
button order, 180 x 11 in all) and writes navigatorbuttons.bmp beside this
script.

Run it after changing a picture; the bitmap is kept in the repository so
that the build needs no Python.

'.' is olive (the transparent colour), '#' black, 'b' navy, 'r' maroon,
'g' green, 'y' yellow.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {".": (0x80, 0x80, 0x00), "#": (0, 0, 0), "b": (0x00, 0x00, 0x80),
           "r": (0x80, 0x00, 0x00), "g": (0x00, 0x80, 0x00), "y": (0xFF, 0xFF, 0x00)}

PICTURES = [
    # first: a bar and a triangle pointing left
    ["............", "..#.....#...", "..#....##...", "..#...###...", "..#..####...", "..#.#####...",
     "..#..####...", "..#...###...", "..#....##...", "..#.....#...", "............"],
    # prior page: two triangles pointing left
    ["............", "....#....#..", "...##...##..", "..###..###..", ".####.####..", "##########..",
     ".####.####..", "..###..###..", "...##...##..", "....#....#..", "............"],
    # prior: one triangle pointing left
    ["............", "......#.....", ".....##.....", "....###.....", "...####.....", "..#####.....",
     "...####.....", "....###.....", ".....##.....", "......#.....", "............"],
    # next: one triangle pointing right
    ["............", ".....#......", ".....##.....", ".....###....", ".....####...", ".....#####..",
     ".....####...", ".....###....", ".....##.....", ".....#......", "............"],
    # next page: two triangles pointing right
    ["............", "..#....#....", "..##...##...", "..###..###..", "..####.####.", "..##########",
     "..####.####.", "..###..###..", "..##...##...", "..#....#....", "............"],
    # last: a triangle pointing right and a bar
    ["............", "...#.....#..", "...##....#..", "...###...#..", "...####..#..", "...#####.#..",
     "...####..#..", "...###...#..", "...##....#..", "...#.....#..", "............"],
    # insert: a plus
    ["............", ".....##.....", ".....##.....", ".....##.....", "..########..", "..########..",
     ".....##.....", ".....##.....", ".....##.....", "............", "............"],
    # delete: a minus
    ["............", "............", "............", "............", "..########..", "..########..",
     "............", "............", "............", "............", "............"],
    # edit: a triangle pointing up
    ["............", "............", ".....##.....", "....####....", "...######...", "..########..",
     ".##########.", "............", "............", "............", "............"],
    # post: a tick
    ["............", "..........g.", ".........gg.", "........gg..", ".g.....gg...", ".gg...gg....",
     "..gg.gg.....", "...ggg......", "....g.......", "............", "............"],
    # cancel: a cross
    ["............", "..r......r..", "...r....r...", "....r..r....", ".....rr.....", ".....rr.....",
     "....r..r....", "...r....r...", "..r......r..", "............", "............"],
    # refresh: a ring with an arrow head
    ["............", "....####....", "...#....#...", "..#......#..", "..#.....###.", "..#......#..",
     "..#.........", "...#....#...", "....####....", "............", "............"],
    # save bookmark: a flag on a pole
    ["............", "..#bbbbb....", "..#bbbbbb...", "..#bbbbb....", "..#.........", "..#.........",
     "..#.........", "..#.........", "..#.........", ".###........", "............"],
    # go to bookmark: the flag with an arrow
    ["............", "..#bbbbb....", "..#bbbbbb...", "..#bbbbb....", "..#.....#...", "..#.....##..",
     "..#.######..", "..#.....##..", "..#.....#...", ".###........", "............"],
    # filter: a funnel
    ["............", ".##########.", "..#yyyyyy#..", "...#yyyy#...", "....#yy#....", ".....##.....",
     ".....##.....", ".....##.....", ".....##.....", "............", "............"],
]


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
    for i, picture in enumerate(PICTURES):
        assert len(picture) == 11, i
        assert all(len(row) == 12 for row in picture), i
    rows = ["".join(picture[y] for picture in PICTURES) for y in range(11)]
    write_bmp(os.path.join(HERE, "navigatorbuttons.bmp"), rows)


if __name__ == "__main__":
    main()
