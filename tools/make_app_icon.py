#!/usr/bin/env python3
"""Draws the application icon of resources/appicon (RGBA PNG files, 16 to 256 pixels).

A rounded square with a vertical blue-to-teal gradient carries a white ring with a brush-stroke
tail. Every pixel is the mean of 4 x 4 samples. Run from the repository root:
python3 tools/make_app_icon.py
"""
import math
import os
import struct
import zlib

SIZES = (16, 24, 32, 48, 64, 96, 128, 256)
TOP = (43, 58, 103)
BOTTOM = (27, 153, 139)
SUB = 4


def png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def inside_rounded_square(x, y):
    # Unit coordinates; the square spans 0.04..0.96 with corner radius 0.2.
    lo, hi, r = 0.04, 0.96, 0.2
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and lo <= x <= hi and lo <= y <= hi


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_mark(x, y):
    ring = abs(math.hypot(x - 0.47, y - 0.45) - 0.25) <= 0.065
    tail = seg_dist(x, y, 0.58, 0.58, 0.80, 0.80) <= 0.07 - 0.04 * max(0.0, min(1.0, (x - 0.58) / 0.22))
    return ring or tail


def draw(size):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SUB):
                for si in range(SUB):
                    x = (i + (si + 0.5) / SUB) / size
                    y = (j + (sj + 0.5) / SUB) / size
                    if not inside_rounded_square(x, y):
                        continue
                    if in_mark(x, y):
                        c = (255, 255, 255)
                    else:
                        c = tuple(TOP[k] + (BOTTOM[k] - TOP[k]) * y for k in range(3))
                    for k in range(3):
                        acc[k] += c[k]
                    acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[k] / n)) for k in range(3)) + (int(round(255 * n / (SUB * SUB))),))
        rows.append(row)
    return rows


def main():
    out = os.path.join("resources", "appicon")
    os.makedirs(out, exist_ok=True)
    for s in SIZES:
        png(os.path.join(out, "Quorvane_%dx%d.png" % (s, s)), s, draw(s))


if __name__ == "__main__":
    main()
