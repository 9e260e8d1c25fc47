#!/usr/bin/env python3
"""Writes the demo form's picture: a GIF we draw (a lamp over a gradient),
as the hex text of a form's Picture.Data (class name, size, GIF bytes).
Run by hand; the output is pasted into controlsdemo.form."""
import struct
import sys

W, H = 96, 160
palette = []
for i in range(128):  # blue ramp
    palette.append((20 + i, 60 + i, 140 + i // 2 + 40))
for i in range(128):  # warm ramp
    palette.append((255, 140 + i // 2 + 50, i * 2))
pixels = []
for y in range(H):
    for x in range(W):
        v = (y * 127) // (H - 1)
        dx, dy = x - W // 2, y - 60
        d = (dx * dx + dy * dy) ** 0.5
        if d < 22:
            pixels.append(128 + min(127, int((22 - d) * 6)))
        elif 84 <= y <= 120 and abs(dx) < 6:
            pixels.append(127 - v // 2)
        elif y > 120 and abs(dx) < 20 + (y - 120) // 3:
            pixels.append(10)
        else:
            pixels.append(v)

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
    # Codes stay 9 bits wide: a clear code before the table would grow.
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

gif = b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF7, 0, 0)
gif += bytes(c for rgb in palette for c in rgb)
gif += b"," + struct.pack("<HHHHB", 0, 0, W, H, 0) + lzw(pixels) + b";"
data = bytes([9]) + b"TGIFImage" + struct.pack("<i", len(gif)) + gif
hexed = data.hex().upper()
lines = [hexed[i:i + 64] for i in range(0, len(hexed), 64)]
sys.stdout.write("\n".join(lines) + "\n")
