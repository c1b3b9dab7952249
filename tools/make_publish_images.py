#!/usr/bin/env python3
"""Draws the publish dialog's pictures under resources/publish:

- loader.gif: the animation over the log-in page while it loads, 32 x 32 pixels, 12 frames of a
  ring of twelve dots with a bright head and a fading tail that goes round once a second;
  antialiased by 4 x 4 supersampling against white (the page behind it), the corners transparent.
- flickr_logo.png: the Flickr service's mark beside its notice in the ready state, a blue and a
  pink disc side by side, 48 x 24 pixels with alpha.

It also writes src/publish/publish.qrc, which compiles them in under ":/images/".
Run from the repository root: python3 tools/make_publish_images.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join("resources", "publish")
SUB = 4


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


# ---- PNG -----------------------------------------------------------------------------------------

def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgba(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


# ---- GIF -----------------------------------------------------------------------------------------

def _lzw(indices, min_size):
    """GIF's LZW stream of the colour indices. A clear code every few literals keeps the table,
    and so the code width, from growing: larger than a real LZW stream, but every decoder reads
    it the same way and the pictures are tiny."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    width = min_size + 1
    # After a clear each literal but the first adds a table entry; the width grows once the
    # table reaches 1 << width, so stay below that.
    run = (1 << width) - (end + 1) - 1
    bits, count, out = 0, 0, bytearray()

    def put(code):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8

    for i, v in enumerate(indices):
        if i % run == 0:
            put(clear)
        put(v)
    put(end)
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def _sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\x00"


def gif_animation(width, height, palette, frames, delay_cs, transparent):
    """An endlessly looping GIF89a; `palette` holds up to 256 RGB entries (padded to a power of
    two), `frames` lists rows of indices, `transparent` is the see-through index."""
    bits = max(1, (len(palette) - 1).bit_length())
    table = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (bits - 1), 0, 0)
    data += b"".join(bytes(c) for c in table)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_size = max(2, bits)
    for rows in frames:
        # Each frame replaces the last one whole (disposal 2: back to the background).
        data += b"\x21\xf9\x04" + struct.pack("<BHB", (2 << 2) | 1, delay_cs, transparent) + b"\x00"
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        flat = [v for row in rows for v in row]
        data += bytes([min_size]) + _sub_blocks(_lzw(flat, min_size))
    return data + b"\x3b"


# ---- the loader ----------------------------------------------------------------------------------

LOADER = 32
DOTS = 12
DOT_RADIUS = 2.6
RING = 11.0
INK = (80, 90, 104)
LEVELS = 15  # shades from white to the ink; index 0 is transparent


def loader_frames():
    palette = [(255, 255, 255)]
    for i in range(LEVELS + 1):
        t = i / LEVELS
        palette.append(tuple(int(round(255 + (c - 255) * t)) for c in INK))
    frames = []
    c = LOADER / 2.0
    for f in range(DOTS):
        rows = []
        for py in range(LOADER):
            row = []
            for px in range(LOADER):
                ink = 0.0
                for sy in range(SUB):
                    for sx in range(SUB):
                        x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                        for d in range(DOTS):
                            a = 2 * math.pi * d / DOTS - math.pi / 2
                            dx, dy = x - (c + RING * math.cos(a)), y - (c + RING * math.sin(a))
                            if dx * dx + dy * dy <= DOT_RADIUS * DOT_RADIUS:
                                # The head is dot f; the dots behind it fade to a light grey.
                                age = (f - d) % DOTS
                                ink += 1.0 - 0.8 * age / (DOTS - 1)
                                break
                ink /= SUB * SUB
                row.append(0 if ink <= 0.0 else 1 + int(round(ink * LEVELS)))
            rows.append(row)
        frames.append(rows)
    return palette, frames


# ---- the Flickr mark -----------------------------------------------------------------------------

BLUE = (0, 99, 220)
PINK = (255, 0, 132)


def flickr_logo():
    w, h, r = 48, 24, 9.5
    centres = [((12.0, 12.0), BLUE), ((36.0, 12.0), PINK)]
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            acc, colour = 0, (0, 0, 0)
            for sy in range(SUB):
                for sx in range(SUB):
                    x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                    for (cx, cy), col in centres:
                        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                            acc += 1
                            colour = col
            row.append(colour + (int(round(255 * acc / (SUB * SUB))),) if acc else (0, 0, 0, 0))
        rows.append(row)
    return rows


QRC = """<!DOCTYPE RCC>
<RCC version="1.0">
<qresource prefix="/images">
    <file alias="loader.gif">../../resources/publish/loader.gif</file>
    <file alias="flickr_logo.png">../../resources/publish/flickr_logo.png</file>
</qresource>
</RCC>
"""


def main():
    palette, frames = loader_frames()
    _write(os.path.join(ROOT, "loader.gif"), gif_animation(LOADER, LOADER, palette, frames, 8, 0))
    _write(os.path.join(ROOT, "flickr_logo.png"), png_rgba(flickr_logo()))
    _write(os.path.join("src", "publish", "publish.qrc"), QRC)


if __name__ == "__main__":
    main()
