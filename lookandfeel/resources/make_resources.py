#!/usr/bin/env python3
"""Draws the look-and-feel library's bitmaps and cursors from the pictures
below and writes them as BMP and CUR files beside this script.

Run it after changing a picture; the files it writes are kept in the
repository so that the build needs no Python.

Bitmaps: '.' is white (the transparent colour), '#' black, 'o' grey.
Cursors: '.' transparent, '#' black, 'w' white; 'X' marks the hot spot
(drawn black).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

INDICATORS = {
    "arrow": [
        "#....",
        "##...",
        "###..",
        "####.",
        "#####",
        "####.",
        "###..",
        "##...",
        "#....",
    ],
    "edit": [
        "##.##",
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        "..#..",
        "##.##",
    ],
    "insert": [
        ".....",
        "..#..",
        "#.#.#",
        ".###.",
        "#####",
        ".###.",
        "#.#.#",
        "..#..",
        ".....",
    ],
    "multidot": [
        ".....",
        ".....",
        ".....",
        ".###.",
        ".###.",
        ".###.",
        ".....",
        ".....",
        ".....",
    ],
    "multiarrow": [
        "#....",
        "##...",
        "###..",
        "####.",
        "#####",
        "####.",
        "###.#",
        "##..#",
        "#...#",
    ],
}


def anchor(kind):
    """A 28 x 28 round anchor with arrows along the scrolling axes."""
    size = 28
    rows = [["." for _ in range(size)] for _ in range(size)]
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= c:
                rows[y][x] = "o" if d > c - 1.5 else "."
    mid = size // 2
    rows[mid - 1][mid - 1] = rows[mid - 1][mid] = rows[mid][mid - 1] = rows[mid][mid] = "#"

    def arrow(dx, dy):
        for i in range(5):
            for j in range(-i, i + 1):
                if dx:
                    x = mid + dx * (10 - i) - (1 if dx > 0 else 0)
                    y = mid + j
                else:
                    x = mid + j
                    y = mid + dy * (10 - i) - (1 if dy > 0 else 0)
                rows[y][x] = "#"

    if kind in ("ver", "full"):
        arrow(0, -1)
        arrow(0, 1)
    if kind in ("hor", "full"):
        arrow(-1, 0)
        arrow(1, 0)
    return ["".join(r) for r in rows]


def write_bmp(name, picture):
    h = len(picture)
    w = len(picture[0])
    colours = {".": (255, 255, 255), "#": (0, 0, 0), "o": (128, 128, 128)}
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(picture):
        line = bytearray()
        for ch in row:
            r, g, b = colours[ch]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(file_header + header + pixels)


def write_cur(name, picture):
    size = 32
    rows = [r.ljust(size, ".") for r in picture] + ["." * size] * (size - len(picture))
    hot = (0, 0)
    for y, r in enumerate(rows):
        if "X" in r:
            hot = (r.index("X"), y)
    # XOR (colour) plane: 1 = white; AND plane: 1 = transparent.
    xor = bytearray()
    mask = bytearray()
    for r in reversed(rows):
        xbits = 0
        abits = 0
        for ch in r:
            xbits = (xbits << 1) | (1 if ch == "w" else 0)
            abits = (abits << 1) | (1 if ch == "." else 0)
        xor += xbits.to_bytes(4, "big")
        mask += abits.to_bytes(4, "big")
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + palette + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(directory + entry + image)


ARROW = [
    "X",
    "##",
    "#w#",
    "#ww#",
    "#www#",
    "#wwww#",
    "#wwwww#",
    "#wwwwww#",
    "#wwwwwww#",
    "#wwwwwwww#",
    "#wwwww#####",
    "#ww#ww#",
    "#w# #ww#",
    "##  #ww#",
    "#    #ww#",
    "     #ww#",
    "      ##",
]


def arrow_with(badge):
    rows = [r.replace(" ", ".") for r in ARROW]
    rows = [r.ljust(32, ".") for r in rows] + ["." * 32] * (32 - len(rows))
    for y, line in enumerate(badge):
        row = list(rows[17 + y])
        for x, ch in enumerate(line):
            if ch != ".":
                row[10 + x] = ch
        rows[17 + y] = "".join(row)
    return rows


BOX = ["##########", "#wwwwwwww#", "#wwwwwwww#", "#wwwwwwww#", "#wwwwwwww#", "##########"]
PLUS = ["....###...", "....#w#...", ".####w####", ".#wwwwwww#", ".####w####", "....#w#...", "....###..."]
NO = ["..#####..", ".#wwwww#.", "#ww###ww#", "#w#..##w#", "#w#.##.w#", "#w###.#w#", "#ww###ww#", ".#wwwww#.", "..#####.."]
CROSS = ["##....##", "#w#..#w#", ".#w##w#.", "..#ww#..", ".#w##w#.", "#w#..#w#", "##....##"]
MULTI = ["######....", "#wwww#....", "#w######..", "#w#wwww#..", "###w######", "..#w#wwww#", "..###wwww#", "....######"]


def centred(picture):
    """Centres a picture whose hot spot is its middle."""
    h = len(picture)
    w = max(len(r) for r in picture)
    top = 16 - h // 2
    left = 16 - w // 2
    rows = ["." * 32] * 32
    rows = [list(r) for r in rows]
    for y, line in enumerate(picture):
        for x, ch in enumerate(line):
            if ch != ".":
                rows[top + y][left + x] = ch
    rows[16][16] = "X" if rows[16][16] == "#" else rows[16][16]
    if not any("X" in "".join(r) for r in rows):
        rows[16][16] = "X"
    return ["".join(r) for r in rows]


def double_arrow(vertical):
    arm = ["....#....", "...#w#...", "..#www#..", ".#wwwww#.", "####w####", "...#w#...", "...#w#..."]
    body = arm + ["...#w#..."] + list(reversed(arm))
    if not vertical:
        body = ["".join(r[i] for r in body) for i in range(len(body[0]))]
    return centred(body)


def single_arrow(direction):
    arm = ["....#....", "...#w#...", "..#www#..", ".#wwwww#.", "####w####", "...#w#...", "...#w#...", "...###..."]
    if direction == "down":
        arm = list(reversed(arm))
    elif direction in ("left", "right"):
        arm = ["".join(r[i] for r in arm) for i in range(len(arm[0]))]
        if direction == "right":
            arm = [r[::-1] for r in arm]
    return centred(arm)


def full_scroll():
    rows = [list(r) for r in double_arrow(True)]
    for y, r in enumerate(double_arrow(False)):
        for x, ch in enumerate(r):
            if ch != ".":
                rows[y][x] = ch
    return ["".join(r) for r in rows]


def sizer(vertical):
    bar = ["#########", "#wwwwwww#", "#########"]
    arm = ["....#....", "...#w#...", "..#www#..", ".#wwwww#.", "####w####"]
    body = arm + bar + list(reversed(arm))
    if not vertical:
        body = ["".join(r[i] for r in body) for i in range(len(body[0]))]
    return centred(body)


def main():
    for name, picture in INDICATORS.items():
        write_bmp(f"indicator_{name}.bmp", picture)
    for kind in ("ver", "hor", "full"):
        write_bmp(f"anchor_{kind}.bmp", anchor(kind))
    cursors = {
        "dragcopy": arrow_with(BOX[:1] + PLUS[1:6] + BOX[:1]),
        "fullscroll": full_scroll(),
        "horscroll": double_arrow(False),
        "verscroll": double_arrow(True),
        "upscroll": single_arrow("up"),
        "rightscroll": single_arrow("right"),
        "downscroll": single_arrow("down"),
        "leftscroll": single_arrow("left"),
        "remove": arrow_with(CROSS),
        "vertsize": sizer(True),
        "horzsize": sizer(False),
        "multidrag": arrow_with(MULTI),
        "nodrop": centred(NO),
        "drag": arrow_with(BOX),
    }
    for name, picture in cursors.items():
        write_cur(f"{name}.cur", [r.replace(" ", ".") for r in picture])


if __name__ == "__main__":
    main()
