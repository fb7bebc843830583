#!/usr/bin/env python3
"""Draws the applet's icon 129 (a screen with a touching finger tip) as a
32 x 32 and a 16 x 16 image in corvane.ico, next to this script."""
import os
import struct


def draw(size):
    """Pixels top row first: (r, g, b, a)."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 32.0

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour + (255,)

    box(2, 3, 30, 24, (40, 40, 40))        # frame
    box(4, 5, 28, 22, (70, 130, 200))      # screen
    box(12, 24, 20, 27, (90, 90, 90))      # stand
    box(8, 27, 24, 29, (90, 90, 90))
    box(17, 10, 23, 16, (250, 220, 60))    # touch point
    box(19, 8, 21, 18, (250, 220, 60))
    box(15, 12, 25, 14, (250, 220, 60))
    return px


def image(size):
    rows = draw(size)
    pixels = bytearray()
    mask = bytearray()
    row_bytes = ((size + 31) // 32) * 4
    for row in reversed(rows):  # DIB rows run bottom-up
        bits = bytearray(row_bytes)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def main():
    images = [image(32), image(16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "corvane.ico"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
