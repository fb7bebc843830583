#!/usr/bin/env python3
"""Draws the backlight saver's 32 x 32 icon (group 100): a display whose left
half is lit and right half dimmed, on a stand. Writes dimlume.ico next to
this script."""
import os
import struct

SIZE = 32
FRAME, LIT, DIM, STAND = (40, 40, 40), (250, 220, 90), (70, 70, 110), (90, 90, 90)


def colour(x, y):
    if 3 <= x <= 28 and 4 <= y <= 22:
        if x in (3, 28) or y in (4, 22):
            return FRAME
        return LIT if x < 16 else DIM
    if 14 <= x <= 17 and 23 <= y <= 26:
        return STAND
    if 9 <= x <= 22 and 27 <= y <= 28:
        return STAND
    return None


def ico_bytes():
    pixels, mask = bytearray(), bytearray()
    for y in reversed(range(SIZE)):  # DIB rows run bottom-up
        bits = 0
        for x in range(SIZE):
            c = colour(x, y)
            if c is None:
                pixels += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                pixels += bytes((c[2], c[1], c[0], 255))
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + bytes(mask)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


if __name__ == "__main__":
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "dimlume.ico"), "wb") as f:
        f.write(ico_bytes())
