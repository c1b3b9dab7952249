#!/usr/bin/env python3
"""Draws the tool cursor images of resources/cursors (32 x 32 RGBA PNG files).

Each cursor is built from a few strokes: every stroke is drawn first in black, one pixel wider,
then in white, so that the cursor stays visible on light and dark images. Run from the
repository root: python3 tools/make_cursors.py
"""
import math
import os
import struct
import zlib

SIZE = 32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
RED = (200, 30, 30, 255)


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    width, height = len(pixels[0]), len(pixels)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def seg_dist(px, py, a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / L))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


class Canvas:
    def __init__(self):
        self.p = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def paint(self, inside, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x + 0.5, y + 0.5):
                    self.p[y][x] = colour

    def stroke(self, points, width, colour=WHITE, outline=True):
        segs = list(zip(points, points[1:])) or [(points[0], points[0])]
        if outline:
            self.paint(lambda x, y: min(seg_dist(x, y, a, b) for a, b in segs) <= width / 2 + 1, BLACK)
        self.paint(lambda x, y: min(seg_dist(x, y, a, b) for a, b in segs) <= width / 2, colour)

    def ring(self, cx, cy, r, width, colour=WHITE):
        self.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2 + 1, BLACK)
        self.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2, colour)

    def disc(self, cx, cy, r, colour=WHITE):
        self.paint(lambda x, y: math.hypot(x - cx, y - cy) <= r + 1, BLACK)
        self.paint(lambda x, y: math.hypot(x - cx, y - cy) <= r, colour)


def eyedrop():
    # The tip is the hot spot (2, 15): a thin glass tube rising to the right, the wide barrel
    # and the bulb at the top right.
    c = Canvas()
    c.stroke([(2, 15), (14, 10)], 2.5)
    c.stroke([(14, 10), (23, 6)], 6)
    c.disc(26, 5, 4)
    return c


def hand(closed):
    c = Canvas()
    c.disc(16, 20, 8)
    tips = [(9, 12), (13, 9), (18, 9), (23, 12)] if closed else [(8, 5), (13, 3), (18, 3), (23, 6)]
    for tx, ty in tips:
        c.stroke([(tx, 17), (tx, ty)], 4)
    c.stroke([(8, 21), (4, 15 if not closed else 18)], 4)
    c.disc(16, 20, 7)
    return c


def zoom(plus):
    c = Canvas()
    c.ring(13, 13, 8, 3)
    c.stroke([(19, 19), (28, 28)], 4)
    if plus is None:
        return c
    c.stroke([(9, 13), (17, 13)], 2, BLACK, outline=False)
    if plus:
        c.stroke([(13, 9), (13, 17)], 2, BLACK, outline=False)
    return c


def eyedrop_sign(plus):
    c = eyedrop()
    c.stroke([(20, 25), (30, 25)], 2)
    if plus:
        c.stroke([(25, 20), (25, 30)], 2)
    return c


def move():
    c = Canvas()
    c.stroke([(16, 3), (16, 29)], 2)
    c.stroke([(3, 16), (29, 16)], 2)
    for pts in ([(12, 7), (16, 3), (20, 7)], [(12, 25), (16, 29), (20, 25)],
                [(7, 12), (3, 16), (7, 20)], [(25, 12), (29, 16), (25, 20)]):
        c.stroke(pts, 2)
    return c


def crop():
    c = Canvas()
    c.stroke([(8, 2), (8, 24), (30, 24)], 3)
    c.stroke([(2, 8), (24, 8), (24, 30)], 3)
    return c


def pen():
    c = Canvas()
    c.stroke([(3, 29), (8, 24)], 2)
    c.stroke([(8, 24), (26, 6)], 5)
    c.stroke([(24, 4), (28, 8)], 5)
    return c


def ibeam():
    c = Canvas()
    c.stroke([(16, 5), (16, 27)], 2)
    c.stroke([(11, 4), (14, 5), (18, 5), (21, 4)], 2)
    c.stroke([(11, 28), (14, 27), (18, 27), (21, 28)], 2)
    return c


def move_select():
    # An arrow with its tip at (1, 1) over a small dashed frame: drag the selection.
    c = Canvas()
    c.stroke([(1, 1), (1, 15), (5, 11), (9, 18)], 1.5)
    c.stroke([(1, 1), (11, 11), (5, 11)], 1.5)
    for a, b in (((14, 16), (18, 16)), ((22, 16), (26, 16)), ((14, 27), (18, 27)), ((22, 27), (26, 27)),
                 ((13, 18), (13, 22)), ((27, 18), (27, 22)), ((13, 25), (13, 27)), ((27, 25), (27, 27))):
        c.stroke([a, b], 1.5)
    return c


def text_cursor(edit):
    # An I-beam whose middle lies at (8, 17); a small frame to create text, an underline to edit.
    c = Canvas()
    c.stroke([(8, 8), (8, 26)], 1.5)
    c.stroke([(4, 7), (7, 8), (9, 8), (12, 7)], 1.5)
    c.stroke([(4, 27), (7, 26), (9, 26), (12, 27)], 1.5)
    if edit:
        c.stroke([(14, 24), (28, 24)], 1.5)
    else:
        c.stroke([(15, 10), (27, 10), (27, 20), (15, 20), (15, 10)], 1.5)
    return c


class FrameCanvas:
    """The eyedropper's colour ring frame: 125 x 125, centred at (62.5, 62.5)."""
    N = 125

    def __init__(self):
        self.p = [[(0, 0, 0, 0)] * self.N for _ in range(self.N)]


def eyedrop_frame():
    # Light grey outlines of the ring's circles (radius 34, 48 and 60) over the three used quarters,
    # the line between the two inner upper zones and the lines between the six lower-right sectors.
    grey = (200, 200, 200, 255)
    c = FrameCanvas()
    for y in range(c.N):
        for x in range(c.N):
            dx, dy = x + 0.5 - 62.5, y + 0.5 - 62.5
            a = math.atan2(-dy, dx)
            if a <= -math.pi / 2 - 0.02:
                continue
            r = math.hypot(dx, dy)
            on = any(abs(r - R) <= 0.6 for R in (34, 48, 60))
            if 34 <= r <= 48 and seg_dist(dx, dy, (0, 0), (0, -60)) <= 0.6:
                on = True
            if 34 <= r <= 60 and a < 0:
                for k in range(1, 6):
                    t = -k * math.pi / 12
                    if seg_dist(dx, dy, (0, 0), (60 * math.cos(t), -60 * math.sin(t))) <= 0.6:
                        on = True
            if 34 <= r <= 60 and seg_dist(dx, dy, (0, 0), (60, 0)) <= 0.6:
                on = True
            if on:
                c.p[y][x] = grey
    return c


def disabled():
    c = Canvas()
    c.ring(16, 16, 11, 4, RED)
    c.stroke([(8, 24), (24, 8)], 4, RED)
    return c


CURSORS = {
    "EyeDrop_32x32.png": eyedrop, "HandOpen.png": lambda: hand(False), "HandClose.png": lambda: hand(True),
    "ZoomIn.png": lambda: zoom(True), "ZoomOut.png": lambda: zoom(False), "ZoomNone.png": lambda: zoom(None),
    "EyeDropAdd_32x32.png": lambda: eyedrop_sign(True), "EyeDropSub_32x32.png": lambda: eyedrop_sign(False),
    "move_cursor.png": move,
    "crop_cursor.png": crop, "pen_cursor.png": pen, "ibeam_cursor.png": ibeam, "disabled_tool.png": disabled,
    "move_select_16x16.png": move_select, "text_create_16x16.png": lambda: text_cursor(False),
    "text_edit_16x16.png": lambda: text_cursor(True), "EyeDrop_frame.png": eyedrop_frame,
}


def move_cut():
    c = move()
    c.ring(24, 25, 3, 1.5)
    c.ring(29, 25, 3, 1.5)
    c.stroke([(22, 18), (28, 23)], 1.5)
    c.stroke([(30, 18), (25, 23)], 1.5)
    return c


def move_pivot():
    c = move()
    c.ring(25, 25, 4, 2)
    return c


def double_arrow(angle):
    """A two-headed arrow through the centre at `angle` degrees (0 = horizontal)."""
    c = Canvas()
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    p0 = (16 - 12 * dx, 16 - 12 * dy)
    p1 = (16 + 12 * dx, 16 + 12 * dy)
    c.stroke([p0, p1], 2)
    for (tx, ty), s in ((p0, 1), (p1, -1)):
        for turn in (0.6, -0.6):
            b = math.atan2(s * dy, s * dx) + turn
            c.stroke([(tx, ty), (tx + 6 * math.cos(b), ty + 6 * math.sin(b))], 2)
    return c


def skew_arrow(angle):
    """Two opposite half arrows side by side along `angle`, the shear gesture."""
    c = Canvas()
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    for side, s in ((-4, 1), (4, -1)):
        ox, oy = 16 + side * nx, 16 + side * ny
        p0 = (ox - 11 * dx, oy - 11 * dy)
        p1 = (ox + 11 * dx, oy + 11 * dy)
        c.stroke([p0, p1], 2)
        tip = p1 if s > 0 else p0
        b = math.atan2(s * dy, s * dx) + math.pi - 0.6 * s * (1 if side < 0 else -1)
        c.stroke([tip, (tip[0] + 6 * math.cos(b), tip[1] + 6 * math.sin(b))], 2)
    return c


def rotate():
    c = Canvas()
    pts = [(16 + 10 * math.cos(math.radians(t)), 16 + 10 * math.sin(math.radians(t))) for t in range(200, 341, 10)]
    c.stroke(pts, 2)
    end = pts[-1]
    for turn in (2.2, 3.9):
        c.stroke([end, (end[0] + 6 * math.cos(turn), end[1] + 6 * math.sin(turn))], 2)
    return c


MOVE_CURSORS = {
    "move_cursor_cut.png": move_cut, "move_pivot_cursor.png": move_pivot,
    "size_hor_cursor.png": lambda: double_arrow(0), "size_fdiag_cursor.png": lambda: double_arrow(45),
    "size_ver_cursor.png": lambda: double_arrow(90), "size_bdiag_cursor.png": lambda: double_arrow(135),
    "skew_hor_cursor.png": lambda: skew_arrow(0), "skew_fdiag_cursor.png": lambda: skew_arrow(45),
    "skew_ver_cursor.png": lambda: skew_arrow(90), "skew_bdiag_cursor.png": lambda: skew_arrow(135),
    "rotate_cursor.png": rotate,
}

CURSORS.update(MOVE_CURSORS)

if __name__ == "__main__":
    out = os.path.join("resources", "cursors")
    os.makedirs(out, exist_ok=True)
    for name, draw in CURSORS.items():
        png(os.path.join(out, name), draw().p)
