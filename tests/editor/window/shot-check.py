#!/usr/bin/env python3
"""Checks on binary PPM screenshots (P6, 8-bit) for the road drivers.

    shot-check.py pixel SHOT.ppm X Y R G B       exit 0 when pixel X Y has that colour
    shot-check.py same A.ppm B.ppm X Y W H        exit 0 when both shots agree in the rectangle
    shot-check.py crop SHOT.ppm X Y W H OUT.ppm   writes that rectangle as a PPM
    shot-check.py changed A.ppm B.ppm X Y W H     prints "X Y W H", the box of the pixels that
                                                  differ inside the rectangle; exit 1 when none
    shot-check.py find A.ppm X Y W H B.ppm        prints "X Y", the top-left corner of the first
                                                  place in B (at the same X, any row) that shows
                                                  that rectangle of A; exit 1 when there is none
"""
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] not in (b'\n', b''):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise SystemExit('not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def rows(shot, x, y, w, h):
    width, height, pixels = shot
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    return [pixels[(r * width + x0) * 3:(r * width + x1) * 3] for r in range(y0, y1)]


def main():
    what = sys.argv[1]
    if what == 'pixel':
        width, height, pixels = read_ppm(sys.argv[2])
        x, y, r, g, b = map(int, sys.argv[3:8])
        if not (0 <= x < width and 0 <= y < height):
            return 1
        i = (y * width + x) * 3
        return 0 if tuple(pixels[i:i + 3]) == (r, g, b) else 1
    if what == 'same':
        a, b = read_ppm(sys.argv[2]), read_ppm(sys.argv[3])
        x, y, w, h = map(int, sys.argv[4:8])
        return 0 if rows(a, x, y, w, h) == rows(b, x, y, w, h) else 1
    if what == 'crop':
        shot = read_ppm(sys.argv[2])
        x, y, w, h = map(int, sys.argv[3:7])
        body = b''.join(rows(shot, x, y, w, h))
        with open(sys.argv[7], 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (w, h) + body)
        return 0
    if what == 'changed':
        a, b = read_ppm(sys.argv[2]), read_ppm(sys.argv[3])
        x, y, w, h = map(int, sys.argv[4:8])
        x0, y0 = max(0, x), max(0, y)
        ra, rb = rows(a, x, y, w, h), rows(b, x, y, w, h)
        box = None
        for r, (la, lb) in enumerate(zip(ra, rb)):
            if la == lb:
                continue
            cols = [i // 3 for i in range(0, min(len(la), len(lb)), 3) if la[i:i + 3] != lb[i:i + 3]]
            left, right = x0 + cols[0], x0 + cols[-1]
            box = (left, y0 + r, right, y0 + r) if box is None else (min(box[0], left), box[1], max(box[2], right), y0 + r)
        if box is None:
            return 1
        print(box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)
        return 0
    if what == 'find':
        a, b = read_ppm(sys.argv[2]), read_ppm(sys.argv[7])
        x, y, w, h = map(int, sys.argv[3:7])
        want = rows(a, x, y, w, h)
        if len(want) != h or any(len(r) != w * 3 for r in want):
            raise SystemExit('the rectangle is not inside the first shot')
        for top in range(0, b[1] - h + 1):
            if rows(b, x, top, w, 1)[0] != want[0]:
                continue
            if rows(b, x, top, w, h) == want:
                print(x, top)
                return 0
        return 1
    raise SystemExit('unknown check ' + what)


if __name__ == '__main__':
    sys.exit(main())
