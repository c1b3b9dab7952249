#!/usr/bin/env python3
"""Draws the warning sign the save option pages put beside a feature that a save loses: a
yellow triangle with a dark exclamation mark, 16 x 16 pixels, antialiased by 4 x 4 supersampling.
Writes resources/fileformat/Warning.png:  python3 tools/make_warning_icon.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import rgba_png  # noqa: E402

SIZE = 16
SUB = 4
FILL = (240, 190, 40)
LINE = (120, 80, 0)
MARK = (40, 30, 20)


def inside_triangle(x, y, inset):
    # Apex at the top centre, base along the bottom; `inset` shrinks it uniformly.
    top, bottom = 1.0 + inset * 2.0, SIZE - 1.0 - inset
    if y < top or y > bottom:
        return False
    half = (y - top) / (bottom - top) * (SIZE / 2.0 - 0.5 - inset * 1.8)
    return abs(x - SIZE / 2.0) <= half


def mark(x, y):
    cx = SIZE / 2.0
    if abs(x - cx) <= 1.0 and 5.5 <= y <= 10.5:
        return True
    return (x - cx) ** 2 + (y - 12.8) ** 2 <= 1.1


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SUB):
        for sx in range(SUB):
            x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
            if not inside_triangle(x, y, 0.0):
                continue
            c = MARK if mark(x, y) else (FILL if inside_triangle(x, y, 1.0) else LINE)
            for i in range(3):
                acc[i] += c[i]
            acc[3] += 1
    n = SUB * SUB
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(255 * acc[3] / n)),)




def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "fileformat")
    os.makedirs(root, exist_ok=True)
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(os.path.join(root, "Warning.png"), "wb") as f:
        f.write(rgba_png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
