#!/usr/bin/env python3
"""Finds a solid block of one colour in a binary PPM screenshot (P6, 8-bit).

    find-block.py SHOT.ppm R G B MIN_W MIN_H [MAX_X]

Prints "X Y W H" of the first block (scanning rows from the top) whose pixels all have exactly
that colour, at least MIN_W x MIN_H large and starting left of MAX_X (default: anywhere); exits
with 1 when there is none.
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


def main():
    path, r, g, b, min_w, min_h = sys.argv[1], *map(int, sys.argv[2:7])
    width, height, pixels = read_ppm(path)
    max_x = int(sys.argv[7]) if len(sys.argv) > 7 else width
    target = bytes((r, g, b))
    rows = [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    for y in range(height - min_h + 1):
        row = rows[y]
        x = 0
        while x <= width - min_w and x < max_x:
            if row[x * 3:x * 3 + 3] != target:
                x += 1
                continue
            run = 0
            while x + run < width and row[(x + run) * 3:(x + run) * 3 + 3] == target:
                run += 1
            if run >= min_w:
                segment = target * run
                h = 1
                while y + h < height and rows[y + h][x * 3:(x + run) * 3] == segment:
                    h += 1
                if h >= min_h:
                    print(x, y, run, h)
                    return 0
            x += run
    return 1


if __name__ == '__main__':
    sys.exit(main())
