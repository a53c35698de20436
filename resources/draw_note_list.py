#!/usr/bin/env python3
"""Draws bitmap 107, the presets button's picture: a list of lines with a musical note over
it, on magenta, which the toolkit treats as transparent. 18 x 18 pixels, 8 bits per pixel,
a full 256-entry palette. Run it from anywhere; it writes NoteList.bmp beside itself."""

import os
import struct

ART = [
    "..................",
    "...........NN.....",
    "...........NNN....",
    "...........N.NN...",
    ".KK.LLLLLL.N..N...",
    "...........N......",
    "...........N......",
    ".KK.LLLLLL.N......",
    "........NNNN......",
    ".......NNNNN......",
    ".KK.LLLNNNNLLLLL..",
    "........NNN.......",
    "..................",
    ".KK.LLLLLLLLLLLL..",
    "..................",
    "..................",
    ".KK.LLLLLLLLLLLL..",
    "..................",
]

# index: (red, green, blue)
COLOURS = {".": (255, 0, 255), "K": (0, 0, 0), "L": (96, 96, 96), "N": (0, 64, 160)}
INDEX = {".": 0, "K": 1, "L": 2, "N": 3}


def main():
    width = height = 18
    assert len(ART) == height and all(len(row) == width for row in ART)
    stride = (width + 3) & ~3
    palette = bytearray(256 * 4)
    for key, (r, g, b) in COLOURS.items():
        palette[INDEX[key] * 4:INDEX[key] * 4 + 4] = bytes((b, g, r, 0))
    pixels = bytearray()
    for row in reversed(ART):  # bitmap rows run bottom-up
        line = bytes(INDEX[c] for c in row)
        pixels += line + bytes(stride - width)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "NoteList.bmp")
    with open(path, "wb") as out:
        out.write(header + info + palette + pixels)


if __name__ == "__main__":
    main()
