#!/usr/bin/env python3
"""Draws the program's pictures into OUT_DIR: the tool bar strip ToolPictures.bmp (five
16 x 16 pictures side by side, 16 colours, fuchsia as the see-through colour) and the
program icon Stampora.ico (16 x 16 and 32 x 32, 16 colours), and the link labels' hand
cursor Hand.cur (32 x 32, black and white, hot spot at the fingertip).
Usage: draw-pictures.py OUT_DIR"""
import struct
import sys
from pathlib import Path

# The 16 colours of the standard palette, by the letter the pictures use for them.
PALETTE = [
    ("k", (0, 0, 0)), ("m", (128, 0, 0)), ("g", (0, 128, 0)), ("o", (128, 128, 0)),
    ("n", (0, 0, 128)), ("p", (128, 0, 128)), ("t", (0, 128, 128)), ("s", (192, 192, 192)),
    ("d", (128, 128, 128)), ("r", (255, 0, 0)), ("l", (0, 255, 0)), ("y", (255, 255, 0)),
    ("b", (0, 0, 255)), (".", (255, 0, 255)), ("a", (0, 255, 255)), ("w", (255, 255, 255)),
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}
SEE_THROUGH = INDEX["."]

OPEN = [
    "................",
    "................",
    "..kkkk..........",
    ".koooook........",
    "koooooookkkkkk..",
    "kooooooooooook..",
    "kooooooooooook..",
    "koookkkkkkkkkkkk",
    "kookyyyyyyyyyyk.",
    "kookyyyyyyyyyk..",
    "kokyyyyyyyyyyk..",
    "kokyyyyyyyyyk...",
    "kkyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
]
TOUCH = [
    ".....kkkkkk.....",
    "...kkwwwwwwkk...",
    "..kwwwwkwwwwwk..",
    ".kwwwwwkwwwwwwk.",
    ".kwwwwwkwwwwwwk.",
    "kwwwwwwkwwwwwwwk",
    "kwwwwwwkwwwwwwwk",
    "kdwwwwwkrrrrwwdk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    "..kwwwwwdwwwwk..",
    "...kkwwwwwwkk...",
    ".....kkkkkk.....",
    "................",
]
RELOAD = [
    "................",
    ".....gggggg..g..",
    "...gglllllgg.gg.",
    "..glgg....gglgg.",
    ".glg.......glgg.",
    ".gg.......glllg.",
    "gg.......gggggg.",
    "gg..............",
    "..............gg",
    ".gggggg.......gg",
    ".glllg.......gg.",
    ".gglg.......glg.",
    ".gglgg....gglg..",
    ".gg.gglllllgg...",
    "..g..gggggg.....",
    "................",
]
ABOUT = [
    ".....nnnnnn.....",
    "...nnbbbbbbnn...",
    "..nbbbbwwbbbbn..",
    ".nbbbbbwwbbbbbn.",
    ".nbbbbbbbbbbbbn.",
    "nbbbbbwwwbbbbbbn",
    "nbbbbbbwwbbbbbbn",
    "nbbbbbbwwbbbbbbn",
    "nbbbbbbwwbbbbbbn",
    "nbbbbbbwwbbbbbbn",
    ".nbbbbbwwbbbbbn.",
    ".nbbbbwwwwbbbbn.",
    "..nbbbbbbbbbbn..",
    "...nnbbbbbbnn...",
    ".....nnnnnn.....",
    "................",
]
QUIT = [
    "................",
    ".mm.........mm..",
    ".mrm.......mrm..",
    "..mrm.....mrm...",
    "...mrm...mrm....",
    "....mrm.mrm.....",
    ".....mrmrm......",
    "......mrm.......",
    ".....mrmrm......",
    "....mrm.mrm.....",
    "...mrm...mrm....",
    "..mrm.....mrm...",
    ".mrm.......mrm..",
    ".mm.........mm..",
    "................",
    "................",
]
# An archive with a zip fastener down its middle and a clock in front.
ICON = [
    "..kkkkkkkkkkk...",
    "..kwwwwkswwwkk..",
    "..kwwwwskwwwkwk.",
    "..kwwwwkswwwkkkk",
    "..kwwwwskwwwwwsk",
    "..kwwwwkswwwwwsk",
    "..kwwwwskwwwwwsk",
    "..kwwwwkswwwwwsk",
    "..kwwkkkkkkwwwsk",
    "..kwkyyyyyykwwsk",
    "..kkyyykyyyykwsk",
    "..kyyyykyyyyykk.",
    "..kyyyykkkyyykk.",
    "..kkyyyyyyyykk..",
    "...kkyyyyyykk...",
    ".....kkkkkk.....",
]

PICTURES = [OPEN, TOUCH, RELOAD, ABOUT, QUIT]  # the tool bar's order

# A hand with the index finger pointing up; the rest of the 32 x 32 square is see-through.
HAND = [
    ".....kk",
    "....kwwk",
    "....kwwk",
    "....kwwk",
    "....kwwk",
    "....kwwkkk",
    "....kwwkwwkkk",
    "....kwwkwwkwwkkk",
    "....kwwkwwkwwkwwk",
    ".kk.kwwkwwkwwkwwk",
    "kwwkkwwkwwkwwkwwk",
    "kwwwkwwwwwwwwwwwk",
    ".kwwkwwwwwwwwwwwk",
    "..kwwwwwwwwwwwwwk",
    "..kwwwwwwwwwwwwwk",
    "...kwwwwwwwwwwwk",
    "...kwwwwwwwwwwwk",
    "....kwwwwwwwwwk",
    "....kwwwwwwwwwk",
    ".....kwwwwwwwwk",
    ".....kkkkkkkkkk",
]
HAND_HOT_SPOT = (5, 0)
CURSOR_SIZE = 32


def check(picture):
    assert len(picture) == 16 and all(len(row) == 16 for row in picture), picture
    assert all(c in INDEX for row in picture for c in row), picture


def palette_bytes():
    return b"".join(bytes((b, g, r, 0)) for _, (r, g, b) in PALETTE)


def pixels_4bit(rows):
    """Bottom-up rows of 4-bit indexes, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for i in range(0, len(row), 2):
            line.append(INDEX[row[i]] << 4 | INDEX[row[i + 1]])
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def bits_1bit(rows, lit="."):
    """Bottom-up rows of bits, 1 where the picture has a letter of lit (by default the
    see-through pixels, as an AND mask has them)."""
    out = bytearray()
    for row in reversed(rows):
        bits = [1 if c in lit else 0 for c in row]
        line = bytearray()
        for i in range(0, len(bits), 8):
            byte = 0
            for bit in bits[i:i + 8]:
                byte = byte << 1 | bit
            line.append(byte << (8 - len(bits[i:i + 8])))
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def info_header(width, height, depth=4):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, 0, 0, 0, 0, 1 << depth, 0)


def bitmap_file(rows):
    body = info_header(len(rows[0]), len(rows)) + palette_bytes() + pixels_4bit(rows)
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, 14 + 40 + 64) + body


def icon_file(images):
    """An icon file: XOR pixels and AND mask per image; see-through pixels black."""
    blobs = []
    for rows in images:
        opaque = [row.replace(".", "k") for row in rows]
        height = len(rows)
        blobs.append(info_header(len(rows[0]), 2 * height) + palette_bytes() +
                     pixels_4bit(opaque) + bits_1bit(rows))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", len(rows[0]), len(rows), 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def cursor_file(rows, hot_spot):
    """A black and white cursor file: white where the picture says w, black where k."""
    square = [row.ljust(CURSOR_SIZE, ".") for row in rows]
    square += ["." * CURSOR_SIZE] * (CURSOR_SIZE - len(square))
    assert all(len(row) == CURSOR_SIZE and set(row) <= set(".kw") for row in square), rows
    black_white = struct.pack("<8B", 0, 0, 0, 0, 255, 255, 255, 0)
    blob = (info_header(CURSOR_SIZE, 2 * CURSOR_SIZE, 1) + black_white +
            bits_1bit(square, "w") + bits_1bit(square))
    x, y = hot_spot
    return (struct.pack("<HHH", 0, 2, 1) +
            struct.pack("<BBBBHHII", CURSOR_SIZE, CURSOR_SIZE, 2, 0, x, y, len(blob), 6 + 16) +
            blob)


def doubled(rows):
    return ["".join(c * 2 for c in row) for row in rows for _ in (0, 1)]


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for picture in PICTURES + [ICON]:
        check(picture)
    strip = ["".join(p[y] for p in PICTURES) for y in range(16)]
    (out / "ToolPictures.bmp").write_bytes(bitmap_file(strip))
    (out / "Stampora.ico").write_bytes(icon_file([ICON, doubled(ICON)]))
    (out / "Hand.cur").write_bytes(cursor_file(HAND, HAND_HOT_SPOT))


if __name__ == "__main__":
    main()
