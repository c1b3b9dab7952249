#!/usr/bin/env python3
"""Draws the colour slider's thumb at three times its 9 x 8 size: an upward-pointing white shape
with a black outline (a triangle on a rectangle, the shape of the slider's built-in picture),
27 x 24 pixels, antialiased by 4 x 4 supersampling.
Writes resources/gui/ColorSliderThumb3x.png:  python3 tools/make_slider_thumb.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import rgba_png  # noqa: E402

SCALE = 3
WIDTH, HEIGHT = 9 * SCALE, 8 * SCALE
SUB = 4
LINE = 1.0 * SCALE  # outline width
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def inside(x, y, inset):
    """The shape in 9 x 8 units: apex at (4.5, 0), sides down to row 4, then a 9-wide foot to row 8;
    `inset` (units) shrinks it on every side."""
    cx = 4.5
    top, shoulder, bottom = 0.0 + inset * 1.6, 4.5, 8.0 - inset
    if y < top or y > bottom:
        return False
    half = 4.5 - inset
    if y < shoulder:
        half = min(half, (y - top) / (shoulder - top) * (4.5 - inset))
    return abs(x - cx) <= half


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SUB):
        for sx in range(SUB):
            x, y = (px + (sx + 0.5) / SUB) / SCALE, (py + (sy + 0.5) / SUB) / SCALE
            if not inside(x, y, 0.0):
                continue
            c = WHITE if inside(x, y, LINE / SCALE) else BLACK
            for i in range(3):
                acc[i] += c[i]
            acc[3] += 1
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(255 * acc[3] / (SUB * SUB))),)




def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "gui")
    os.makedirs(root, exist_ok=True)
    rows = [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    with open(os.path.join(root, "ColorSliderThumb3x.png"), "wb") as f:
        f.write(rgba_png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
