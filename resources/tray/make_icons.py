#!/usr/bin/env python3
"""Draws the tray tool's 16 x 16 icons and writes them as .ico files.

brennik.ico (102): the program's own icon, a plain mouse.
mouse_normal.ico (105): a plain mouse (normal click).
mouse_right.ico (106): a mouse with its right button marked red (right click emulated).

Run from anywhere; the files land next to this script.
"""
import os
import struct

# One letter per pixel, top row first.  . transparent, k outline,
# w body, l left button, r right button, c cable.
MOUSE = [
    "......cc........",
    ".......c........",
    "....kkkckkkk....",
    "...kllllkRRRk...",
    "...kllllkRRRk...",
    "...kllllkRRRk...",
    "...kllllkRRRk...",
    "...kkkkkkkkkk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "....kwwwwwwk....",
    ".....kwwwwk.....",
    "......kkkk......",
    "................",
]

PLAIN = {"k": (0, 0, 0), "w": (230, 230, 230), "l": (200, 200, 200),
         "R": (200, 200, 200), "c": (90, 90, 90)}
MARKED = dict(PLAIN, R=(220, 0, 0))


def ico_bytes(rows, colours):
    size = 16
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # DIB rows run bottom-up
        bits = 0
        for x, ch in enumerate(row):
            if ch == ".":
                pixels += bytes((0, 0, 0, 0))
                bits |= 0x8000 >> x
            else:
                r, g, b = colours[ch]
                pixels += bytes((b, g, r, 255))
        mask += struct.pack(">H", bits) + b"\0\0"  # rows padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, colours in (("brennik.ico", PLAIN), ("mouse_normal.ico", PLAIN),
                          ("mouse_right.ico", MARKED)):
        with open(os.path.join(here, name), "wb") as f:
            f.write(ico_bytes(MOUSE, colours))


if __name__ == "__main__":
    main()
