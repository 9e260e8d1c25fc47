#!/usr/bin/env python3
"""Draws the wizard's pictures and writes app/wizard.form from
app/resources/wizard.form.in: the eleven 16x16 list images (image list
format), the 32x32 top picture (bitmap) and the left picture (GIF).
Run by hand after changing a picture or the form template."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def hexblock(data, indent):
    h = data.hex().upper()
    rows = [h[i:i + 64] for i in range(0, len(h), 64)]
    pad = " " * indent
    return "{\n" + "\n".join(pad + r for r in rows) + "}"


# --- the list images ------------------------------------------------------
def blank():
    return [[None] * 16 for _ in range(16)]


def disc(img, cx, cy, r, col):
    for y in range(16):
        for x in range(16):
            if (x + .5 - cx) ** 2 + (y + .5 - cy) ** 2 <= r * r:
                img[y][x] = col


def rect(img, x0, y0, x1, y1, col):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = col


def line(img, x0, y0, x1, y1, col, w=1):
    n = max(abs(x1 - x0), abs(y1 - y0)) * 2 + 1
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        y = y0 + (y1 - y0) * i / n
        for dx in range(w):
            for dy in range(w):
                xi, yi = int(round(x)) + dx, int(round(y)) + dy
                if 0 <= xi < 16 and 0 <= yi < 16:
                    img[yi][xi] = col


RED, DARKRED, ORANGE, YELLOW, GOLD = (220, 40, 40), (140, 0, 0), (245, 150, 20), (250, 220, 80), (200, 150, 20)
BLUE, NAVY, GREEN, DARKGREEN = (40, 110, 220), (20, 40, 120), (40, 170, 60), (0, 100, 20)
WHITE, BLACK, GREY, LIGHT = (255, 255, 255), (0, 0, 0), (128, 128, 128), (230, 230, 230)


def stopped():  # 0: the run stopped
    img = blank()
    disc(img, 8, 8, 7.5, DARKRED)
    disc(img, 8, 8, 6.5, RED)
    line(img, 5, 5, 10, 10, WHITE, 2)
    line(img, 10, 5, 5, 10, WHITE, 2)
    return img


def warning():  # 1: an error, or the end of a run
    img = blank()
    for y in range(1, 15):
        half = (y - 1) * 7 // 13
        for x in range(8 - half - 1, 8 + half + 1):
            img[y][x] = ORANGE
    rect(img, 7, 5, 8, 10, BLACK)
    rect(img, 7, 12, 8, 13, BLACK)
    return img


def folder():  # 2
    img = blank()
    rect(img, 1, 3, 6, 4, GOLD)
    rect(img, 1, 5, 14, 13, GOLD)
    rect(img, 2, 6, 13, 12, YELLOW)
    return img


def database():  # 3
    img = blank()
    rect(img, 3, 3, 12, 13, BLUE)
    for x in range(3, 13):
        img[3][x] = NAVY
        img[13][x] = NAVY
    for y in range(3, 14):
        img[y][3] = NAVY
        img[y][12] = NAVY
    for x in range(4, 12):
        img[6][x] = LIGHT
        img[9][x] = LIGHT
    return img


def counts():  # 4
    img = blank()
    rect(img, 2, 1, 13, 14, WHITE)
    for y in (1, 14):
        for x in range(2, 14):
            img[y][x] = GREY
    for y in range(1, 15):
        img[y][2] = GREY
        img[y][13] = GREY
    for y in (4, 7, 10):
        rect(img, 4, y, 5, y + 1, GREEN)
        rect(img, 7, y, 11, y, NAVY)
    return img


def unit():  # 5: a stored unit
    img = blank()
    rect(img, 3, 1, 12, 14, WHITE)
    for y in range(1, 15):
        img[y][3] = NAVY
        img[y][12] = NAVY
    for x in range(3, 13):
        img[1][x] = NAVY
        img[14][x] = NAVY
    for y in (4, 6, 8, 10, 12):
        rect(img, 5, y, 5 + (y * 3) % 6 + 2, y, BLUE)
    return img


def spare():  # 6: unused
    img = blank()
    disc(img, 8, 8, 3, GREY)
    return img


def failed():  # 7
    img = blank()
    line(img, 3, 3, 12, 12, RED, 2)
    line(img, 12, 3, 3, 12, RED, 2)
    return img


def wrapped():  # 8
    img = blank()
    line(img, 2, 8, 6, 12, GREEN, 2)
    line(img, 6, 12, 13, 3, GREEN, 2)
    return img


def door():  # 9: exit
    img = blank()
    rect(img, 3, 1, 11, 14, (150, 90, 40))
    rect(img, 4, 2, 10, 13, (190, 120, 60))
    rect(img, 9, 7, 9, 8, YELLOW)
    line(img, 12, 8, 15, 8, DARKGREEN)
    line(img, 13, 6, 15, 8, DARKGREEN)
    line(img, 13, 10, 15, 8, DARKGREEN)
    return img


def printer():  # 10: print
    img = blank()
    rect(img, 4, 1, 11, 5, WHITE)
    rect(img, 1, 6, 14, 11, GREY)
    rect(img, 2, 7, 13, 10, LIGHT)
    rect(img, 12, 8, 12, 8, GREEN)
    rect(img, 4, 10, 11, 14, WHITE)
    rect(img, 5, 12, 10, 12, BLACK)
    return img


def bmp(width, height, rows, bits):
    """rows: top-down list of rows of (r, g, b) or index values."""
    if bits == 32:
        stride = width * 4
        pix = b"".join(b"".join(bytes((b, g, r, 0)) for r, g, b in row) for row in reversed(rows))
        palette = b""
    elif bits == 24:
        stride = (width * 3 + 3) // 4 * 4
        pix = b"".join(b"".join(bytes((b, g, r)) for r, g, b in row).ljust(stride, b"\0") for row in reversed(rows))
        palette = b""
    else:  # 1 bit: 1 is transparent
        stride = (width + 31) // 32 * 4
        out = []
        for row in reversed(rows):
            acc = bytearray(stride)
            for x, v in enumerate(row):
                if v:
                    acc[x // 8] |= 0x80 >> (x % 8)
            out.append(bytes(acc))
        pix = b"".join(out)
        palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pix), 0, 0, 0, 0)
    offset = 14 + 40 + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pix), 0, 0, offset) + info + palette + pix


def image_list(images):
    count, columns = len(images), 4
    rows_of_images = (count + columns - 1) // columns
    w, h = 16 * columns, 16 * rows_of_images
    color = [[(0, 0, 0)] * w for _ in range(h)]
    mask = [[1] * w for _ in range(h)]
    for i, img in enumerate(images):
        ox, oy = (i % columns) * 16, (i // columns) * 16
        for y in range(16):
            for x in range(16):
                if img[y][x] is not None:
                    color[oy + y][ox + x] = img[y][x]
                    mask[oy + y][ox + x] = 0
    # Header: magic, version, count, capacity, grow, size, background, flags
    # (32-bit colour with mask) and the four overlay slots.
    header = struct.pack("<HHHHHHHIH4h", 0x4C49, 0x101, count, count, 4, 16, 16, 0xFFFFFFFF, 0x21, -1, -1, -1, -1)
    return header + bmp(w, h, color, 32) + bmp(w, h, mask, 1)


IMAGES = [stopped(), warning(), folder(), database(), counts(), unit(), spare(), failed(), wrapped(), door(),
          printer()]


# --- the top picture: a padlock on white -----------------------------------
def top_picture():
    rows = [[WHITE] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + .5 - 16, y + .5 - 13)
            if y < 14 and 6 <= d <= 9:
                rows[y][x] = GREY
            if 13 <= y <= 28 and 6 <= x <= 25:
                rows[y][x] = GOLD if (x + y) % 7 else YELLOW
    for y in range(18, 25):
        for x in range(15, 17):
            rows[y][x] = NAVY
    data = bmp(32, 32, rows, 24)
    return bytes([7]) + b"TBitmap" + struct.pack("<i", len(data)) + data


# --- the help button's glyph: normal and disabled, side by side ----------
def help_glyph():
    ground = (128, 128, 0)  # the bottom-left pixel's colour is transparent
    rows = [[ground] * 32 for _ in range(16)]
    mark = ["..####..", ".##..##.", ".....##.", "....##..", "...##...", "...##...", "........", "...##..."]
    for state, (fill, ink) in enumerate(((BLUE, WHITE), (LIGHT, GREY))):
        ox = state * 16
        for y in range(16):
            for x in range(16):
                if math.hypot(x + .5 - 8, y + .5 - 8) <= 7.5:
                    rows[y][ox + x] = fill
        for y, text in enumerate(mark):
            for x, c in enumerate(text):
                if c == "#":
                    rows[y + 4][ox + x + 4] = ink
    data = bmp(32, 16, rows, 24)
    return struct.pack("<i", len(data)) + data


# --- the left picture: night-blue gradient, a shield with a keyhole -------
def lzw(data, minimum=8):
    clear, end = 1 << minimum, (1 << minimum) + 1
    out, acc, bits = bytearray(), 0, 0

    def put(code, size):
        nonlocal acc, bits
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    # Nine-bit codes only: a clear code before the table would have to grow.
    count = 0
    put(clear, 9)
    for p in data:
        put(p, 9)
        count += 1
        if count == 254:
            put(clear, 9)
            count = 0
    put(end, 9)
    if bits:
        out.append(acc & 255)
    blocks = bytearray([minimum])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def left_picture():
    W, H = 155, 280
    palette = [(10 + i // 2, 30 + i // 2, 90 + i) for i in range(128)]  # blue ramp
    palette += [(200 + i // 3, 200 + i // 3, 210 + i // 4) for i in range(64)]  # silver ramp
    palette += [(230, 160 + i, 20 + i) for i in range(64)]  # gold ramp
    pixels = []
    cx, top = W // 2, 70
    for y in range(H):
        for x in range(W):
            v = (y * 127) // (H - 1)
            dx = x - cx
            # A shield: straight sides, then a point.
            half = 50 if y < top + 80 else max(0, 50 - (y - top - 80) * 50 // 60)
            inside = top <= y <= top + 140 and abs(dx) <= half
            if inside:
                edge = abs(dx) >= half - 4 or y <= top + 3
                if edge:
                    pixels.append(192 + min(63, (y - top) // 3))
                elif math.hypot(dx, y - (top + 55)) < 12 or (abs(dx) < 5 and top + 55 <= y <= top + 90):
                    pixels.append(5)
                else:
                    pixels.append(128 + min(63, (abs(dx) + y - top) // 4))
            else:
                pixels.append(127 - v)
    gif = b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF7, 0, 0)
    gif += bytes(c for rgb in palette for c in rgb)
    gif += b"," + struct.pack("<HHHHB", 0, 0, W, H, 0) + lzw(pixels) + b";"
    return bytes([9]) + b"TGIFImage" + struct.pack("<i", len(gif)) + gif


def main():
    with open(os.path.join(HERE, "wizard.form.in"), encoding="utf-8") as f:
        form = f.read()
    form = form.replace("@IMAGELIST@", hexblock(image_list(IMAGES), 6))
    form = form.replace("@TOPIMAGE@", hexblock(top_picture(), 10))
    form = form.replace("@HELPGLYPH@", hexblock(help_glyph(), 8))
    form = form.replace("@LEFTIMAGE@", hexblock(left_picture(), 8))
    with open(os.path.join(HERE, "..", "wizard.form"), "w", encoding="utf-8") as f:
        f.write(form)


if __name__ == "__main__":
    main()
