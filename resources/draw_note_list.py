#!/usr/bin/env python3
"""Draws bitmap 107, the presets button's picture: a list of lines with a musical note over
it, on magenta, which the toolkit treats as transparent. 8 bits per pixel, a full 256-entry
palette, at two sizes: 18 x 18 pixels (NoteList.bmp) and, for screens of 150 % and more,
36 x 36 (NoteListLarge.bmp), where the lines and bullets are drawn one pixel thinner than a
plain doubling so they stay as fine as at the small size. Run it from anywhere; it writes
both files beside itself."""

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


def large_art():
    """The 18-pixel art doubled; rows of list lines keep only their upper half."""
    rows = []
    for row in ART:
        doubled = "".join(c * 2 for c in row)
        rows.append(doubled)
        # The lower half of a line row keeps only the note crossing it.
        rows.append("".join(c if c == "N" else "." for c in doubled))
    return rows


def write(art, name):
    height = len(art)
    width = len(art[0])
    assert all(len(row) == width for row in art)
    stride = (width + 3) & ~3
    palette = bytearray(256 * 4)
    for key, (r, g, b) in COLOURS.items():
        palette[INDEX[key] * 4:INDEX[key] * 4 + 4] = bytes((b, g, r, 0))
    pixels = bytearray()
    for row in reversed(art):  # bitmap rows run bottom-up
        line = bytes(INDEX[c] for c in row)
        pixels += line + bytes(stride - width)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "wb") as out:
        out.write(header + info + palette + pixels)


def main():
    write(ART, "NoteList.bmp")
    write(large_art(), "NoteListLarge.bmp")


if __name__ == "__main__":
    main()
