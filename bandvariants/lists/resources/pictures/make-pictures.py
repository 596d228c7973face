#!/usr/bin/env python3
"""Writes the list bands' small panel pictures (GIF 300, 301, 307, 327-331) from shapes
drawn here, 16 x 16 with a transparent background. Run by hand when they change; the
pictures themselves are kept in git."""
import os
import struct

SIDE = 16
# Index 0 is the transparent background.
PALETTE = [(255, 255, 255), (47, 107, 58), (34, 34, 51), (196, 220, 200)]


def inside(shape, x, y):
    cx = cy = (SIDE - 1) / 2
    if shape == "square":
        return 3 <= x <= 12 and 3 <= y <= 12
    if shape == "disc":
        return (x - cx) ** 2 + (y - cy) ** 2 <= 36
    if shape == "arrow":
        return 4 <= x <= 11 and abs(y - cy) <= (x - 4) * 0.9
    if shape == "bar1":
        return 2 <= y <= 13 and 2 <= x <= 4
    if shape == "bar2":
        return 2 <= y <= 13 and 2 <= x <= 7
    if shape == "bar3":
        return 2 <= y <= 13 and 2 <= x <= 10
    if shape == "bar4":
        return 2 <= y <= 13 and 2 <= x <= 13
    if shape == "ring":
        return 16 <= (x - cx) ** 2 + (y - cy) ** 2 <= 42
    raise ValueError(shape)


def pixels(shape):
    rows = []
    for y in range(SIDE):
        for x in range(SIDE):
            if inside(shape, x, y):
                edge = not all(inside(shape, x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                rows.append(2 if edge else 1)
            else:
                rows.append(0)
    return rows


def lzw_uncompressed(indexes, min_code_size=2):
    """Codes of min_code_size + 1 bits, one per pixel, with a clear code before the
    table would widen them: a valid LZW stream that every decoder reads."""
    clear = 1 << min_code_size
    width = min_code_size + 1
    codes = [clear]
    since_clear = 0
    for index in indexes:
        if since_clear == (1 << width) - clear - 2:
            codes.append(clear)
            since_clear = 0
        codes.append(index)
        since_clear += 1
    codes.append(clear + 1)
    bits = 0
    count = 0
    out = bytearray()
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(shape):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIDE, SIDE, 0x80 | 0x01, 0, 0)  # 4-colour table
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    data += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # transparent index 0
    data += b"," + struct.pack("<HHHHB", 0, 0, SIDE, SIDE, 0)
    data.append(2)
    stream = lzw_uncompressed(pixels(shape))
    for at in range(0, len(stream), 255):
        block = stream[at:at + 255]
        data.append(len(block))
        data += block
    data += b"\x00;"
    return bytes(data)


PICTURES = {300: "square", 301: "disc", 307: "arrow", 327: "ring", 328: "bar1",
            329: "bar2", 330: "bar3", 331: "bar4"}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for number, shape in PICTURES.items():
        with open(os.path.join(here, "%d.gif" % number), "wb") as out:
            out.write(gif(shape))
